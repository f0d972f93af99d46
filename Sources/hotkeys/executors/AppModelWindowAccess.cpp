#include "AppModel.h"

// The model's window helpers hand over to the one shared implementation.

namespace nuvek {

bool AppModel::isFrontmost(const RunningApplication& application) const {
    return windowAccess_.isFrontmost(application);
}

std::vector<AXElement> AppModel::axWindows(const RunningApplication& application) const {
    return windowAccess_.axWindows(application);
}

std::optional<AXElement> AppModel::focusedWindow(const AXElement& application) const {
    return windowAccess_.focusedWindow(application);
}

std::optional<AXElement> AppModel::mainWindow(const AXElement& application) const {
    return windowAccess_.mainWindow(application);
}

std::string AppModel::axWindowTitle(const AXElement& window) const {
    return windowAccess_.axWindowTitle(window);
}

bool AppModel::isWindowMinimized(const AXElement& window) const {
    return windowAccess_.isWindowMinimized(window);
}

std::optional<WindowRect> AppModel::windowFrame(const AXElement& window) const {
    return windowAccess_.windowFrame(window);
}

std::optional<AXElement> AppModel::controllableWindow(const AXElement& application) const {
    return windowAccess_.controllableWindow(application);
}

AppWindowLevelSnapshot AppModel::windowLevelSnapshot(const RunningApplication& application) const {
    return windowAccess_.windowLevelSnapshot(application);
}

bool AppModel::waitForFullScreenState(const AXElement& window, bool expected,
                                      double timeout) const {
    return windowAccess_.waitForFullScreenState(window, expected, timeout);
}

bool AppModel::runAppleScript(std::string_view source) const {
    return windowAccess_.runAppleScript(source);
}

}  // namespace nuvek
