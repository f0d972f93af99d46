#pragma once

#include <array>

#include "plugins/views/BuiltInPluginCard.h"

namespace nuvek {

class NetworkMetricOptionToggle;

// "网速显示": the network-speed item's switch and the three metrics it may show, which stay
// usable while the item is off.
class NetworkSpeedPluginCard final : public BuiltInPluginCard {
    Q_OBJECT

  public:
    NetworkSpeedPluginCard(AppModel& model, ModelRefresh& refresh, QWidget* parent = nullptr);

    // Memory, CPU, GPU.
    const std::array<NetworkMetricOptionToggle*, 3>& options() const { return options_; }

  private:
    std::array<NetworkMetricOptionToggle*, 3> options_{};
};

}  // namespace nuvek
