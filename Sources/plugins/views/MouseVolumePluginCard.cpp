/*
 * Adds a permission notice and a volume step slider to the shared plug-in card and binds them to
 * the scroll settings. The hot-corner setting drives the switch, the first pill and whether the
 * slider can be used; the second pill and the notice come from the live state worked out from it.
 * Slider changes go to the model, and a binding brings the stored step back to the slider. Widgets
 * and the fade effect must exist before startBindings runs.
 */
#include "plugins/views/MouseVolumePluginCard.h"

#include <QGraphicsOpacityEffect>
#include <QVBoxLayout>

#include "AppModel.h"
#include "plugins/views/PluginPermissionNotice.h"
#include "plugins/views/ScrollPluginLiveState.h"
#include "scroll/views/MosSliderRow.h"
#include "ui/Theme.h"

namespace nuvek {

namespace {

constexpr double kDisabledOpacity = 0.52;

BuiltInPluginCard::Header mouseVolumeHeader() {
    return {QStringLiteral("speaker.wave.2.fill"),
            Theme::teal(),
            QStringLiteral("鼠标音量"),
            QStringLiteral("鼠标移到屏幕右上角热区，滚轮调节系统音量。"),
            true,
            {{{QStringLiteral("菜单栏图标"), Theme::accent()},
              {QStringLiteral("鼠标滚轮"), Theme::teal()},
              {QStringLiteral("离开图标不影响滚动"), Theme::violet()},
              {QStringLiteral("系统音量 UI 优先"), Theme::indigo()}}}};
}

}  // namespace

MouseVolumePluginCard::MouseVolumePluginCard(AppModel& model, ModelRefresh& refresh,
                                             QWidget* parent)
    : BuiltInPluginCard(model, refresh, mouseVolumeHeader(), parent) {
    notice_ = new PluginPermissionNotice(
        QStringLiteral("需要辅助功能授权才能接收右上角滚轮。"),
        [this] { model_.openAccessibilitySettings(); }, this);
    rows()->addWidget(notice_);
    step_ = new MosSliderRow(
        QStringLiteral("音量步进"), model_.scrollSettings->volumeStep, 0.5, 6.0,
        QStringLiteral("每格滚动调节音量；滚轮过密或惯性会被节流。"),
        [this](double value) {
            // Hands the model an edit that touches volumeStep alone, so the other scroll settings
            // are left as they are. The value is copied into it and does not depend on this
            // handler still running.
            model_.updateMouseVolumePluginSettings(
                [value](ScrollEngineSettings& settings) { settings.volumeStep = value; });
        },
        this);
    // Drawn through the effect only while faded: fully opaque it costs nothing.
    auto* fade = new QGraphicsOpacityEffect(step_);
    // The opacity is set once and stays; the binding below switches the effect itself on and off.
    fade->setOpacity(kDisabledOpacity);
    // The row takes ownership of the effect, so the pointer captured below is valid for as long as
    // the row keeps it.
    step_->setGraphicsEffect(fade);
    rows()->addWidget(step_);

    bindSwitch([this] { return model_.scrollSettings->volumeHotCornerEnabled; },
               [this](bool on) { model_.setMouseVolumePluginEnabled(on); });
    bindPill(0, [this] {
        return model_.scrollSettings->volumeHotCornerEnabled
                   ? std::pair(QStringLiteral("已开启"), Theme::teal())
                   : std::pair(QStringLiteral("默认关闭"), Theme::muted());
    });
    const auto live = [this] {
        return ScrollPluginLiveState::of(model_, model_.scrollSettings->volumeHotCornerEnabled);
    };
    bindPill(1, [live] { return live().pill(QStringLiteral("右上角可用")); });
    bindings_.visible(notice_, [live] { return live().needsPermission(); });
    // The two states are opposites: with the corner off, the row is disabled and its effect
    // enabled, and the other way round.
    bindings_.bind([this] { return model_.scrollSettings->volumeHotCornerEnabled; },
                   [this, fade](bool on) {
                       step_->setEnabled(on);
                       fade->setEnabled(!on);
                   });
    // Also brings in a step that was changed somewhere other than this slider.
    bindings_.bind([this] { return model_.scrollSettings->volumeStep; },
                   [this](double value) { step_->setValue(value); });
    startBindings();
}

// The cast relies on the constructor having installed an opacity effect; a different kind of
// effect on the row would break it. A disabled effect still reports 0.52, so its enabled state is
// checked first: 0.52 while the corner is off, 1.0 while it is on.
double MouseVolumePluginCard::volumeStepOpacity() const {
    const auto* fade = static_cast<const QGraphicsOpacityEffect*>(step_->graphicsEffect());
    return fade->isEnabled() ? fade->opacity() : 1.0;
}

}  // namespace nuvek
