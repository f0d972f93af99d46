#include "ui/HostedViews.h"

#include <QVBoxLayout>

#include "launcher/views/AppLauncherPanelView.h"
#include "phrases/views/PhrasePanelView.h"
#include "platform/qt/QtAlerts.h"
#include "plugins/views/OneClickOptimizePanelView.h"
#include "plugins/views/PluginCenterView.h"
#include "settings/views/AboutPanelView.h"
#include "settings/views/FeedbackRequestPanelView.h"
#include "shell/ModuleNames.h"
#include "status/views/KeepAwakeSheetView.h"
#include "status/views/SystemStatusPanelView.h"
#include "ui/ReleaseAnnouncementSheetView.h"

namespace nuvek {

// Each part that brings one of these views adds its line here.

QWidget* HostedViews::modulePage(std::string_view module, AppModel& model, ModelRefresh& refresh,
                                 QWidget* parent) {
    if (module == ModuleNames::phrases) return new PhrasePanelView(model, refresh, parent);
    if (module == ModuleNames::launcher) return new AppLauncherPanelView(model, refresh, parent);
    if (module == ModuleNames::pluginCenter) {
        return new OneClickOptimizePanelView(model, refresh, std::make_shared<QtAlerts>(), parent);
    }
    if (module == ModuleNames::scriptPlugins) {
        return new PluginCenterView(model, refresh, /*embedded=*/false, parent);
    }
    if (module == ModuleNames::systemStatus)
        return new SystemStatusPanelView(model, refresh, parent);
    if (module == ModuleNames::about) {
        return new AboutPanelView(
            model, refresh, [&model] { return FeedbackServices::forProgram(model); }, parent);
    }
    return nullptr;
}

QWidget* HostedViews::keepAwakeSheet(AppModel& model, ModelRefresh& refresh,
                                     std::function<void()> close, QWidget* parent) {
    return new KeepAwakeSheetView(model, refresh, std::move(close), parent);
}

QWidget* HostedViews::releaseAnnouncementSheet(AppModel& model, ModelRefresh&,
                                               std::function<void()>, QWidget* parent) {
    // The note stays fixed while the sheet is up, and its buttons end it through the model's
    // flag: neither the refresh nor the close callback is needed.
    if (const auto& note = model.pendingReleaseNote.get()) {
        return new ReleaseAnnouncementSheetView(model, *note, parent);
    }
    // Presented without a note: an empty sheet, which closing acknowledges (clearing the flag).
    auto* empty = new QWidget(parent);
    auto* layout = new QVBoxLayout(empty);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addSpacerItem(new QSpacerItem(ReleaseAnnouncementSheetView::sheetWidth, 48,
                                          QSizePolicy::Fixed, QSizePolicy::Fixed));
    return empty;
}

}  // namespace nuvek
