#include "ui/HostedViews.h"

#include <QVBoxLayout>

#include "ui/ReleaseAnnouncementSheetView.h"

namespace nuvek {

// Each part that brings one of these views adds its line here.

QWidget* HostedViews::modulePage(std::string_view, AppModel&, ModelRefresh&, QWidget*) {
    return nullptr;
}

QWidget* HostedViews::keepAwakeSheet(AppModel&, ModelRefresh&, std::function<void()>, QWidget*) {
    return nullptr;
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
