/*
 * Derives an application's hot-key status from the model, then turns that status into the line of
 * text and the colour shown under the name. Both read overloads go through statusOf, so a single
 * application and a whole list follow the same precedence.
 */
#include "launcher/views/LauncherAppStatus.h"

#include "AppModel.h"
#include "launcher/HomeAbbreviation.h"
#include "ui/Theme.h"

namespace nuvek {

namespace {

// The shortcut is kept even when recording wins, so the status still carries the bound rule.
LauncherAppStatus statusOf(const AppModel& model, const LauncherApp& app,
                           std::optional<LauncherAppShortcut> shortcut) {
    LauncherAppStatus status;
    status.shortcut = std::move(shortcut);
    if (model.isRecordingLauncherShortcut(app)) {
        status.state = LauncherAppStatus::State::recording;
    } else if (status.shortcut) {
        status.state = LauncherAppStatus::State::bound;
    }
    return status;
}

}  // namespace

LauncherAppStatus LauncherAppStatus::read(const AppModel& model, const LauncherApp& app) {
    return statusOf(model, app, model.launcherShortcut(app));
}

std::vector<LauncherAppStatus> LauncherAppStatus::read(const AppModel& model,
                                                       const std::vector<LauncherApp>& apps) {
    // The answers are matched to the applications by index, so launcherShortcuts must return one
    // entry per application, in the same order, empty where there is no rule.
    std::vector<std::optional<LauncherAppShortcut>> shortcuts = model.launcherShortcuts(apps);
    std::vector<LauncherAppStatus> statuses;
    statuses.reserve(apps.size());
    for (std::size_t i = 0; i < apps.size(); ++i) {
        statuses.push_back(statusOf(model, apps[i], std::move(shortcuts[i])));
    }
    return statuses;
}

QString launcherStatusText(const LauncherAppStatus& status, const LauncherApp& app,
                           const std::filesystem::path& home) {
    if (status.state == LauncherAppStatus::State::recording) {
        return QStringLiteral("正在设置快捷键 · 直接按组合键");
    }
    const QString path = QString::fromStdString(abbreviatingHome(app.path, home));
    if (status.state == LauncherAppStatus::State::bound) {
        return QStringLiteral("已设快捷键 · ") + path;
    }
    // With initials "wx" and a path shortened to "~/Apps/A.app" the line reads "wx ·
    // ~/Apps/A.app"; without initials the path stands alone, with no leading separator.
    if (app.initials.empty()) return path;
    return QString::fromStdString(app.initials) + QStringLiteral(" · ") + path;
}

QColor launcherStatusColor(LauncherAppStatus::State state) {
    // There is no default case, so a compiler that checks enum switches can point out a newly
    // added state.
    switch (state) {
        case LauncherAppStatus::State::recording:
            return Theme::accent();
        case LauncherAppStatus::State::bound:
            return Theme::teal();
        case LauncherAppStatus::State::plain:
            break;
    }
    return Theme::muted();
}

}  // namespace nuvek
