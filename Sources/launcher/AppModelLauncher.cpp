#include "AppModel.h"
#include "shell/NotificationNames.h"

// The launcher's commands as far as the rest of the program reaches them: showing the launcher
// and the list it shows for the current search.

namespace nuvek {

void AppModel::showLauncher() {
    launcherQuery = std::string();
    ensureLauncherAppsReady();
    if (showLauncherHandler) {
        showLauncherHandler();
    } else {
        env_.notificationCenter->post(std::string(NotificationNames::showLauncher));
    }
}

// Waits for the launcher's query matching and usage ranking: until then the whole catalogue,
// in its stored order, is the list for every search.
std::vector<LauncherApp> AppModel::filteredLauncherApps() const {
    return *launcherApps;
}

}  // namespace nuvek
