/*
 * Fills the shared plug-in card with a permission notice and a row of preset buttons, then ties
 * them to the model. Controls write to the model only; the switch, pills, notice and highlight are
 * bound to values read back from it. The bindings read through this and the member widgets, so the
 * widgets are created first and startBindings comes last.
 */
#include "plugins/views/MouseScrollPluginCard.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "AppModel.h"
#include "plugins/views/MouseScrollPresetButton.h"
#include "plugins/views/PluginPermissionNotice.h"
#include "plugins/views/ScrollPluginLiveState.h"
#include "ui/QtText.h"
#include "ui/Theme.h"

namespace nuvek {

namespace {

BuiltInPluginCard::Header mouseScrollHeader() {
    return {QStringLiteral("scroll.fill"),
            Theme::accent(),
            QStringLiteral("鼠标滚动"),
            QStringLiteral(
                "外接鼠标按 Windows 滚轮习惯滚动；关闭时不接管普通滚动，触控板始终保持系统原样。"),
            true,
            {{{QStringLiteral("只接管鼠标"), Theme::accent()},
              {QStringLiteral("触控板原样"), Theme::teal()},
              {QStringLiteral("Windows 习惯"), Theme::indigo()},
              {QStringLiteral("按应用配置后续"), Theme::muted()}}}};
}

}  // namespace

MouseScrollPluginCard::MouseScrollPluginCard(AppModel& model, ModelRefresh& refresh,
                                             QWidget* parent)
    : BuiltInPluginCard(model, refresh, mouseScrollHeader(), parent) {
    notice_ = new PluginPermissionNotice(
        QStringLiteral("需要辅助功能授权才能监听鼠标滚轮。"),
        [this] { model_.openAccessibilitySettings(); }, this);
    rows()->addWidget(notice_);

    auto* presetRow = new QHBoxLayout;
    presetRow->setSpacing(8);
    // Buttons are appended in the order of allMouseScrollPresets, so index i means the same preset
    // in both lists; the highlight binding below depends on that.
    for (const MouseScrollPreset preset : allMouseScrollPresets) {
        auto* button = new MouseScrollPresetButton(qt(title(preset)), qt(detail(preset)), this);
        presetRow->addWidget(button, 1);
        // A click only applies the preset. The highlight moves when the binding sees the model's
        // new value.
        connect(button, &QAbstractButton::clicked, this,
                [this, preset] { model_.applyMouseScrollPreset(preset); });
        presets_.push_back(button);
    }
    rows()->addLayout(presetRow);

    bindSwitch([this] { return model_.scrollSettings->enabled; },
               [this](bool on) { model_.setScrollEngineEnabled(on); });
    bindPill(0, [this] {
        return model_.scrollSettings->enabled
                   ? std::pair(QStringLiteral("已开启"), Theme::teal())
                   : std::pair(QStringLiteral("默认关闭"), Theme::muted());
    });
    // Works out the live state afresh on each call instead of storing it. The second pill and the
    // notice share it, so both follow the same rule.
    const auto live = [this] {
        return ScrollPluginLiveState::of(model_, model_.scrollSettings->enabled);
    };
    bindPill(1, [live] { return live().pill(QStringLiteral("监听中")); });
    bindings_.visible(notice_, [live] { return live().needsPermission(); });
    bindings_.bind([this] { return model_.mouseScrollPreset(); },
                   [this](MouseScrollPreset current) {
                       // Goes through every button, so the previous preset loses its highlight in
                       // the same pass that the current one gains it.
                       for (std::size_t i = 0; i < presets_.size(); ++i) {
                           presets_[i]->setHighlighted(allMouseScrollPresets[i] == current);
                       }
                   });
    // Comes after the last binding is registered, so that none is left out of the start.
    startBindings();
}

}  // namespace nuvek
