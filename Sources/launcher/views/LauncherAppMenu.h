#pragma once

#include <QWidget>

#include <memory>

#include "launcher/LauncherApp.h"

class QMenu;

namespace nuvek {

class AppModel;

// The context menu of an application card or result row, built when it opens: "设置快捷键",
// "移除快捷键" only while the application has a hot key, a divider and "移到废纸篓". Each entry
// calls the model with the application. Entries that undo or delete carry the property
// "destructive".
std::unique_ptr<QMenu> makeLauncherAppMenu(AppModel& model, const LauncherApp& app,
                                           QWidget* parent);

}  // namespace nuvek
