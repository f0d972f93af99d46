/*
 * Builds the keep-awake controls in four blocks and ties them to the model in both directions. A
 * click or step calls a model operation and leaves the display alone; the bindings then read the
 * model's state and write it to the widgets. The constructor does all of this once, runs the
 * bindings for the first time, and registers them with the refresh object for later changes.
 */
#include "status/views/KeepAwakeSettingsPanel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "AppModel.h"
#include "settings/views/SettingsStatusRow.h"
#include "status/views/AdaptiveGridLayout.h"
#include "ui/ModelRefresh.h"
#include "ui/TextLabel.h"
#include "ui/Theme.h"
#include "ui/controls/GlassButton.h"
#include "ui/controls/LabeledSwitch.h"
#include "ui/controls/Stepper.h"
#include "ui/controls/SwitchToggle.h"

namespace nuvek {

namespace {

// Used for both the visible label and the stepper's accessible name, so the two agree.
QString hoursText(int hours) {
    return QStringLiteral("自定义 ") + QString::number(hours) + QStringLiteral(" 小时");
}

}  // namespace

KeepAwakeSettingsPanel::KeepAwakeSettingsPanel(AppModel& model, ModelRefresh& refresh,
                                               QWidget* parent)
    : QWidget(parent), model_(model) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    // 1. The session and its end.
    auto* sessionRow = new QHBoxLayout;
    sessionRow->setSpacing(10);
    // The text and tint here are only a start; the first binding below replaces them with the
    // model's status.
    session_ = new SettingsStatusRow(QStringLiteral("会话"), QStringLiteral("未开启"),
                                     Theme::muted(), this);
    sessionRow->addWidget(session_, 1);
    end_ = new GlassButton(QStringLiteral("结束"), QStringLiteral("xmark.circle"), Theme::ruby(),
                           false, this);
    sessionRow->addWidget(end_);
    connect(end_, &GlassButton::clicked, this, [this] { model_.stopKeepAwake(true); });
    column->addLayout(sessionRow);

    // 2. The durations.
    auto* durations = new QWidget(this);
    // Taking the durations widget as parent installs the grid as its layout. Columns are 88 to 120
    // wide and start at the leading edge instead of being centred.
    auto* grid = new AdaptiveGridLayout(
        {.minimum = 88, .maximum = 120, .spacing = 8, .rowSpacing = 8, .centred = false},
        durations);
    for (const KeepAwakeDurationOption& option : AppModel::keepAwakeDurationOptions()) {
        // Zero minutes is the session without end, which gets its own icon and tint.
        const bool endless = option.minutes == 0;
        auto* button =
            new GlassButton(QString::fromStdString(option.title),
                            endless ? QStringLiteral("infinity") : QStringLiteral("timer"),
                            endless ? Theme::accent() : Theme::teal(), false, durations);
        // Copied so that the click handler holds its own number and does not refer to the loop's
        // option, which is gone by the time of a click.
        const int minutes = option.minutes;
        connect(button, &GlassButton::clicked, this,
                [this, minutes] { model_.startKeepAwake(minutes); });
        durations_.push_back(button);
        grid->addWidget(button);
    }
    column->addWidget(durations);

    // 3. Custom hours.
    auto* customRow = new QHBoxLayout;
    customRow->setSpacing(10);
    stepper_ = new Stepper(1, 12, 1, this);
    customRow->addWidget(stepper_, 0, Qt::AlignVCenter);
    auto* labels = new QVBoxLayout;
    labels->setSpacing(3);
    hours_ = makeTextLabel(hoursText(3), Theme::font(13, QFont::DemiBold), Theme::ink(), this);
    labels->addWidget(hours_);
    labels->addWidget(makeTextLabel(QStringLiteral("适合下载、渲染或长时间会议。"),
                                    Theme::font(11, QFont::Medium), Theme::muted(), this));
    customRow->addLayout(labels, 1);
    custom_ = new GlassButton(QStringLiteral("开启自定义"), QStringLiteral("play.fill"),
                              Theme::accent(), true, this);
    customRow->addWidget(custom_, 0, Qt::AlignVCenter);
    // The step only asks the model for new hours; the stepper shows them once the hours binding
    // has read them back.
    connect(stepper_, &Stepper::valueRequested, this,
            [this](int hours) { model_.setKeepAwakeCustomHours(hours); });
    // Passes no hours, because the model already holds those set through the stepper.
    connect(custom_, &GlassButton::clicked, this, [this] { model_.startKeepAwakeCustomHours(); });
    column->addLayout(customRow);

    // 4. The display.
    display_ =
        new LabeledSwitch(QStringLiteral("不锁屏 / 不进屏保"),
                          QStringLiteral("开启后保持屏幕亮起；关闭后只阻止系统睡眠。"), this);
    connect(display_->toggle(), &SwitchToggle::clicked, this,
            [this](bool on) { model_.setKeepAwakePreventDisplaySleep(on); });
    column->addWidget(display_);

    // Enabled state and text travel as one pair, so a change of either rewrites the row's text and
    // tint together. The end button is shown only while a session is on.
    bindings_.bind(
        [this] { return std::make_pair(*model_.keepAwakeEnabled, *model_.keepAwakeStatusText); },
        [this](const std::pair<bool, std::string>& state) {
            session_->setValue(QString::fromStdString(state.second),
                               state.first ? Theme::teal() : Theme::muted());
            updateVisible(end_, state.first);
        });
    // One number feeds four places: the stepper, its accessible name, the label and the start
    // button's accessible name. The button's visible text stays without the number, so a screen
    // reader hears more than the button shows.
    bindings_.bind([this] { return *model_.keepAwakeCustomHours; },
                   [this](int hours) {
                       stepper_->setValue(hours);
                       stepper_->setAccessibleName(hoursText(hours));
                       updateText(hours_, hoursText(hours));
                       custom_->setAccessibleName(QStringLiteral("开启自定义 ") +
                                                  QString::number(hours) + QStringLiteral(" 小时"));
                   });
    // The switch follows the model's setting, closing the loop that its click handler above opens.
    bindings_.checked(display_->toggle(), [this] { return *model_.keepAwakePreventDisplaySleep; });
    // Runs after all bindings are made, so the placeholders above give way to the model's state
    // before the panel is used.
    bindings_.update();
    refresh.watch(this, [this] { bindings_.update(); });
}

}  // namespace nuvek
