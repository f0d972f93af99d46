#pragma once

#include <QColor>
#include <QString>

#include <utility>

namespace nuvek {

class AppModel;

// The live state of a plug-in served by the scroll engine's event tap (mouse scroll, mouse
// volume): both read the one engine, which runs while either of them is on.
struct ScrollPluginLiveState {
    bool on = false;
    bool running = false;
    bool authorised = false;

    static ScrollPluginLiveState of(const AppModel& model, bool pluginOn);

    // The second pill: `runningText` while the engine listens for a plug-in that is on.
    std::pair<QString, QColor> pill(const QString& runningText) const;
    // On, not running and without Accessibility: the card shows its permission notice.
    bool needsPermission() const { return on && !running && !authorised; }
};

}  // namespace nuvek
