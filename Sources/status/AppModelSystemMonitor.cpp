#include "AppModelInternals.h"

// The status page's sampling: the model's own monitor, sampled every second while the page is
// shown.

namespace nuvek {

void AppModel::refreshSystemMonitorSnapshot() {
    systemMonitorSnapshot = systemMonitor->sample();
}

void AppModel::startSystemMonitor() {
    refreshSystemMonitorSnapshot();
    if (systemMonitorTimer.isActive()) return;
    systemMonitorTimer = ScopedWorkItem(
        env_.mainQueue->every(1.0, [weakModel = std::weak_ptr<AppModel*>(selfReference_)] {
            if (const auto model = weakModel.lock()) (*model)->refreshSystemMonitorSnapshot();
        }));
}

void AppModel::stopSystemMonitor() {
    systemMonitorTimer.cancel();
}

}  // namespace nuvek
