#pragma once

#include <QPixmap>

#include <array>
#include <string>
#include <string_view>

#include "rules/ShortcutItem.h"

namespace nuvek {

// The module keys the top navigation offers, in order.
inline constexpr std::array<std::string_view, 5> navigationModules = {
    "功能快捷键", "App 启动器", "快捷短语", "插件中心", "关于"};

// The page names outside the navigation.
inline constexpr std::string_view systemStatusModule = "系统状态";
inline constexpr std::string_view scriptPluginModule = "内置插件";
inline constexpr std::string_view pluginCenterModule = "插件中心";
inline constexpr std::string_view launcherModule = "App 启动器";
inline constexpr std::string_view phraseModule = "快捷短语";
inline constexpr std::string_view aboutModule = "关于";
inline constexpr std::string_view shortcutsModule = "功能快捷键";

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
