#pragma once

#include <vector>

#include "plugins/views/BuiltInPluginCard.h"

namespace nuvek {

class MouseScrollPresetButton;
class PluginPermissionNotice;

// "鼠标滚动": the wheel-scrolling plug-in's switch and state, the permission notice while it
// waits for Accessibility, and the three scroll presets (usable while the plug-in is off).
class MouseScrollPluginCard final : public BuiltInPluginCard {
    Q_OBJECT

  public:
    MouseScrollPluginCard(AppModel& model, ModelRefresh& refresh, QWidget* parent = nullptr);

    PluginPermissionNotice* permissionNotice() const { return notice_; }
    // In preset order: natural, stable, fast.
    const std::vector<MouseScrollPresetButton*>& presetButtons() const { return presets_; }

  private:
    PluginPermissionNotice* notice_;
    std::vector<MouseScrollPresetButton*> presets_;
};

}  // namespace nuvek
