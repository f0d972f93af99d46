#include "AppModel.h"

namespace nuvek {

// The switcher engine is not built yet, so it never runs: the reload keeps the permission flag
// current and publishes the stopped state with a hidden overlay.
void AppModel::reloadClassicTabSwitcher() {
    advancedListeningAuthorized = env_.accessibility->isProcessTrusted();
    classicTabSwitcherRunning = false;
    classicTabSwitcherHUDState = ClassicTabSwitcherHUDState::hidden();
    if (classicTabSwitcherHUDHandler) classicTabSwitcherHUDHandler(*classicTabSwitcherHUDState);
}

}  // namespace nuvek
