#pragma once

#include <QWidget>

#include <functional>
#include <string_view>

#include "AppModel.h"

namespace nuvek {

class ModelRefresh;

// The views of the main window that other parts of the program provide: the pages of the
// launcher, phrases, plug-in centre, about and system-status modules, and the contents of the
// keep-awake and release-announcement sheets. Each maker gives nothing until its part exists;
// the main window then shows a neutral stand-in (a module page) or keeps the sheet closed.
struct HostedViews {
    // The page of a module other than the shortcut table.
    static QWidget* modulePage(std::string_view module, AppModel& model, ModelRefresh& refresh,
                               QWidget* parent);
    // The keep-awake sheet's content; `close` dismisses the sheet.
    static QWidget* keepAwakeSheet(AppModel& model, ModelRefresh& refresh,
                                   std::function<void()> close, QWidget* parent);
    // The release announcement for the model's pending note; `close` dismisses the sheet.
    static QWidget* releaseAnnouncementSheet(AppModel& model, ModelRefresh& refresh,
                                             std::function<void()> close, QWidget* parent);
};

}  // namespace nuvek
