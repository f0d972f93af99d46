/*
 * Fills the built-in plug-in card with the sleep feature's switch, its settings panel and its live
 * state. User actions go to the model, and the bindings bring the model's values back to the
 * switch, chip, badge and pills. All bindings are registered first and started together at the end
 * of the constructor.
 */
#include "plugins/views/SleepPluginCard.h"

#include <QVBoxLayout>

#include "AppModel.h"
#include "plugins/views/PluginChip.h"
#include "status/views/KeepAwakeSettingsPanel.h"
#include "ui/SystemSymbols.h"
#include "ui/Theme.h"
#include "ui/controls/IconBadge.h"
#include "ui/controls/LabeledSwitch.h"
#include "ui/controls/SwitchToggle.h"

namespace nuvek {

namespace {

// The fourth chip's text is only a starting value; a binding in the constructor replaces it.
BuiltInPluginCard::Header sleepHeader() {
    return {QStringLiteral("moon.fill"),
            Theme::violet(),
            QStringLiteral("睡眠"),
            QStringLiteral(
                "防止 Mac 空闲睡眠；支持无限期、倒计时、自定义小时，以及不锁屏 / 不进屏保。"),
            false,
            {{{QStringLiteral("无限期"), Theme::accent()},
              {QStringLiteral("30 分钟到 8 小时"), Theme::teal()},
              {QStringLiteral("自定义小时"), Theme::indigo()},
              {QStringLiteral("状态栏隐藏"), Theme::muted()}}}};
}

}  // namespace

SleepPluginCard::SleepPluginCard(AppModel& model, ModelRefresh& refresh, QWidget* parent)
    : BuiltInPluginCard(model, refresh, sleepHeader(), parent) {
    statusItem_ = new LabeledSwitch(
        QStringLiteral("状态栏显示"),
        QStringLiteral("菜单栏显示棍形图标：竖起表示保持唤醒，弯下表示系统会按默认规则休眠。"),
        this);
    rows()->addWidget(statusItem_);
    connect(statusItem_->toggle(), &QAbstractButton::clicked, this,
            [this](bool on) { model_.setSleepStatusItemVisible(on); });
    auto* panelHolder = new QVBoxLayout;
    panelHolder->setContentsMargins(0, 2, 0, 0);
    panel_ = new KeepAwakeSettingsPanel(model, refresh, this);
    panelHolder->addWidget(panel_);
    rows()->addLayout(panelHolder);

    // Keeps the switch on the model's value; the click handler above only passes the request on.
    bindings_.checked(statusItem_->toggle(), [this] { return *model_.sleepStatusItemVisible; });
    bindings_.bind([this] { return *model_.sleepStatusItemVisible; },
                   [this](bool visible) {
                       // Index 3 is the fourth chip listed in sleepHeader(), so reordering that
                       // list means changing this index too.
                       chips()[3]->setChip(
                           visible ? QStringLiteral("状态栏显示") : QStringLiteral("状态栏隐藏"),
                           Theme::muted());
                   });
    bindings_.bind([this] { return *model_.keepAwakeEnabled; },
                   [this](bool on) {
                       // Symbol, tint and tag follow the same flag and change together, so the tag
                       // names the symbol being shown.
                       const char* symbol = on ? "moon.zzz.fill" : "moon.fill";
                       badge()->setSymbol(QString::fromLatin1(symbol));
                       badge()->setTint(on ? Theme::teal() : Theme::violet());
                       SystemSymbols::tag(badge(), symbol);
                   });
    bindPill(0, [this] {
        return *model_.keepAwakeEnabled ? std::pair(QStringLiteral("保持唤醒"), Theme::teal())
                                        : std::pair(QStringLiteral("未开启"), Theme::muted());
    });
    // The text comes ready-made from the model; only the colour is chosen here, by the same flag
    // that drives the first pill.
    bindPill(1, [this] {
        return std::pair(QString::fromStdString(*model_.keepAwakeStatusText),
                         *model_.keepAwakeEnabled ? Theme::accent() : Theme::amber());
    });
    // Comes after the last registration, so that every binding above is part of the start.
    startBindings();
}

}  // namespace nuvek
