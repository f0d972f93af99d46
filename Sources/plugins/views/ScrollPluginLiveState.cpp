/*
 * Takes the engine's two flags as a snapshot beside the plug-in's own switch, and derives the
 * pill's text and colour from them.
 */
#include "plugins/views/ScrollPluginLiveState.h"

#include "AppModel.h"
#include "ui/Theme.h"

namespace nuvek {

ScrollPluginLiveState ScrollPluginLiveState::of(const AppModel& model, bool pluginOn) {
    return {pluginOn, *model.scrollEngineRunning, *model.advancedListeningAuthorized};
}

std::pair<QString, QColor> ScrollPluginLiveState::pill(const QString& runningText) const {
    if (on && running) return {runningText, Theme::accent()};
    // Reached when off or not running; off, or stopped though authorised, falls through to "未监听".
    if (needsPermission()) return {QStringLiteral("需授权"), Theme::amber()};
    return {QStringLiteral("未监听"), Theme::amber()};
}

}  // namespace nuvek
