/*
 * Builds the context menu for one application as a list of entries, each wired straight to a call
 * on the model. The menu is a snapshot: whether the removal entry appears is decided once, while
 * building.
 */
#include "launcher/views/LauncherAppMenu.h"

#include <QMenu>

#include "AppModel.h"
#include "ui/SystemSymbols.h"
#include "ui/Theme.h"

namespace nuvek {

namespace {

// The symbol's name is stored as a property beside the icon, because a QIcon does not tell which
// symbol it was made from.
QAction* addEntry(QMenu& menu, const QString& title, const char* symbol, const QColor& color,
                  bool destructive) {
    QAction* action = menu.addAction(SystemSymbols::icon(symbol, color), title);
    action->setProperty(SystemSymbols::property, QString::fromLatin1(symbol));
    action->setProperty("destructive", destructive);
    return action;
}

}  // namespace

std::unique_ptr<QMenu> makeLauncherAppMenu(AppModel& model, const LauncherApp& app,
                                           QWidget* parent) {
    // The menu is the context object of each connection, so they end with it. The model is
    // captured by reference and must outlive the menu.
    auto menu = std::make_unique<QMenu>(parent);
    // The entries hold a copy of the application: the card may be gone when one is chosen.
    QObject::connect(addEntry(*menu, QStringLiteral("设置快捷键"), "keyboard", Theme::ink(), false),
                     &QAction::triggered, menu.get(),
                     [&model, app] { model.createHotkeyForLauncherApp(app); });
    if (model.launcherShortcut(app)) {
        QObject::connect(addEntry(*menu, QStringLiteral("移除快捷键"), "keyboard.badge.ellipsis",
                                  Theme::ruby(), true),
                         &QAction::triggered, menu.get(),
                         [&model, app] { model.removeLauncherShortcut(app); });
    }
    menu->addSeparator();
    QObject::connect(addEntry(*menu, QStringLiteral("移到废纸篓"), "trash", Theme::ruby(), true),
                     &QAction::triggered, menu.get(),
                     [&model, app] { model.requestUninstallLauncherApp(app); });
    return menu;
}

}  // namespace nuvek
