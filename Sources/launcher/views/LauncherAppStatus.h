#pragma once

#include <QColor>
#include <QString>

#include <filesystem>
#include <optional>
#include <vector>

#include "launcher/LauncherApp.h"
#include "launcher/LauncherAppShortcut.h"

namespace nuvek {

class AppModel;

// What a card or a row shows of an application's hot key, read from the model once per refresh.
// Recording wins over a bound hot key: the rule being recorded is the application's own.
struct LauncherAppStatus {
    enum class State { plain, bound, recording };

    State state = State::plain;
    std::optional<LauncherAppShortcut> shortcut;  // the bound rule, also while recording

    // The card's icon shrinks and the card grows for a pill under the icon.
    bool hasShortcutBadge() const { return state != State::plain; }

    static LauncherAppStatus read(const AppModel& model, const LauncherApp& app);
    // read() of each application, with one look at the rules for all of them.
    static std::vector<LauncherAppStatus> read(const AppModel& model,
                                               const std::vector<LauncherApp>& apps);

    bool operator==(const LauncherAppStatus&) const = default;
};

// The line under an application's name: the recording prompt, the bound mark with the short
// path, else the initials (when any) and the short path. `home` is shown as "~".
QString launcherStatusText(const LauncherAppStatus& status, const LauncherApp& app,
                           const std::filesystem::path& home);
QColor launcherStatusColor(LauncherAppStatus::State state);

}  // namespace nuvek
