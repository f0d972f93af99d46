#pragma once

#include "plugins/views/BuiltInPluginCard.h"

namespace nuvek {

class KeepAwakeSettingsPanel;
class LabeledSwitch;

// "睡眠": the keep-awake state, the sleep item's switch (which starts and ends nothing) and the
// keep-awake controls of the sleep panel. The header has no switch.
class SleepPluginCard final : public BuiltInPluginCard {
    Q_OBJECT

  public:
    SleepPluginCard(AppModel& model, ModelRefresh& refresh, QWidget* parent = nullptr);

    LabeledSwitch* statusItemSwitch() const { return statusItem_; }
    KeepAwakeSettingsPanel* keepAwakePanel() const { return panel_; }

  private:
    LabeledSwitch* statusItem_;
    KeepAwakeSettingsPanel* panel_;
};

}  // namespace nuvek
