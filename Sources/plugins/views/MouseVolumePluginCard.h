#pragma once

#include "plugins/views/BuiltInPluginCard.h"

namespace nuvek {

class MosSliderRow;
class PluginPermissionNotice;

// "鼠标音量": the volume hot corner's switch and state, the permission notice while it waits
// for Accessibility, and the volume step (disabled and faded while the corner is off).
class MouseVolumePluginCard final : public BuiltInPluginCard {
    Q_OBJECT

  public:
    MouseVolumePluginCard(AppModel& model, ModelRefresh& refresh, QWidget* parent = nullptr);

    PluginPermissionNotice* permissionNotice() const { return notice_; }
    MosSliderRow* volumeStepRow() const { return step_; }
    // The opacity the step row is drawn at.
    double volumeStepOpacity() const;

  private:
    PluginPermissionNotice* notice_;
    MosSliderRow* step_;
};

}  // namespace nuvek
