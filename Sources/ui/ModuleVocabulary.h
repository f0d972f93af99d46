#pragma once

#include <QPixmap>

#include <string>
#include <string_view>

#include "rules/ShortcutItem.h"
#include "shell/ModuleNames.h"

namespace nuvek {

// The display title of a module key; unknown keys show as themselves.
std::string moduleTitle(std::string_view key);
// The symbol of a module key; unknown keys get "square.grid.2x2".
std::string_view moduleIcon(std::string_view key);
// The brand image: the application's "AppIcon" resource, else the "command.square.fill" symbol.
QPixmap brandIcon(int size, double devicePixelRatio = 1);

// An open-app rule of an ordinary application, which the launcher's page lists instead of the
// shortcut table: not a system rule, not the system settings, not the Apps folder.
bool isLauncherManagedAppShortcut(const ShortcutItem& item);

}  // namespace nuvek
