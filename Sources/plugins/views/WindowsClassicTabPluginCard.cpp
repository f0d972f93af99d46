/*
 * Fills the built-in plug-in card with the tab switcher's header switch, two state pills and a
 * tile of advice with a settings button. The switch and the button call the model, and bindings
 * carry the model's state back into the badge, the pills and the button's visibility. The bindings
 * are started once, after all of them are registered.
 */
#include "plugins/views/WindowsClassicTabPluginCard.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "AppModel.h"
#include "ui/QtText.h"
#include "ui/TextLabel.h"
#include "ui/Theme.h"
#include "ui/TileBackground.h"
#include "ui/controls/GlassButton.h"
#include "ui/controls/IconBadge.h"

namespace nuvek {

namespace {

// The true asks for the header switch, which bindSwitch() below connects; the sleep card passes
// false here and binds none.
BuiltInPluginCard::Header classicTabHeader() {
    return {QStringLiteral("keyboard"),
            Theme::muted(),
            QStringLiteral("Windows 经典 Tab 习惯"),
            QStringLiteral(
                "完整 Windows 习惯使用 AltTab；这里是内置实验备用，默认关闭，避免和 AltTab 抢键。"),
            true,
            {{{QStringLiteral("内置备用"), Theme::amber()},
              {QStringLiteral("AltTab 优先"), Theme::accent()},
              {QStringLiteral("窗口级切换"), Theme::teal()},
              {QStringLiteral("避免抢键"), Theme::indigo()}}}};
}

}  // namespace

WindowsClassicTabPluginCard::WindowsClassicTabPluginCard(AppModel& model, ModelRefresh& refresh,
                                                         QWidget* parent)
    : BuiltInPluginCard(model, refresh, classicTabHeader(), parent) {
    auto* box = new TileBackground(14, {Theme::white(0.5)}, Theme::white(0.72), this);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(10);
    advice_ = makeTextLabel(
        QStringLiteral("要完全按 Windows 用法，保持此开关关闭，交给 AltTab 处理 Alt + Tab。"),
        Theme::font(11, QFont::Medium), Theme::muted(), box);
    advice_->setWordWrap(true);
    // Caps the wrapped text at two lines with 2 pixels to spare: a line spacing of 14 gives 30.
    // Longer advice would not fit without raising the factor.
    advice_->setMaximumHeight(2 * advice_->fontMetrics().lineSpacing() + 2);
    row->addWidget(advice_, 1);
    row->addSpacing(10);
    permission_ = new GlassButton(QStringLiteral("打开辅助功能设置"),
                                  QStringLiteral("figure.stand"), Theme::amber(), false, box);
    row->addWidget(permission_);
    connect(permission_, &QAbstractButton::clicked, this,
            [this] { model_.openAccessibilitySettings(); });
    rows()->addWidget(box);

    // The first function reads the state for the switch, the second passes the user's choice to
    // the model.
    bindSwitch([this] { return *model_.classicTabSwitcherEnabled; },
               [this](bool on) { model_.setClassicTabSwitcherEnabled(on); });
    bindings_.bind(
        [this] { return *model_.classicTabSwitcherEnabled; },
        [this](bool enabled) { badge()->setTint(enabled ? Theme::indigo() : Theme::muted()); });
    bindPill(0, [this] {
        return std::pair(qt(model_.classicTabSwitcherPrimaryStatusText()),
                         *model_.classicTabSwitcherEnabled ? Theme::teal() : Theme::muted());
    });
    // Three colours for the state: muted while disabled, accent when enabled and running, amber
    // when enabled but not running. The running flag is looked at only when enabled.
    bindPill(1, [this] {
        QColor colour = Theme::muted();
        if (*model_.classicTabSwitcherEnabled) {
            colour = *model_.classicTabSwitcherRunning ? Theme::accent() : Theme::amber();
        }
        return std::pair(qt(model_.classicTabSwitcherSecondaryStatusText()), colour);
    });
    // Hides just the button; the advice beside it stays in both states.
    bindings_.visible(permission_, [this] { return model_.classicTabSwitcherNeedsPermission(); });
    startBindings();
}

}  // namespace nuvek
