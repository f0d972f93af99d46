#include "ui/HostedViews.h"

namespace nuvek {

// Each part that brings one of these views adds its line here.

QWidget* HostedViews::modulePage(std::string_view, AppModel&, ModelRefresh&, QWidget*) {
    return nullptr;
}

QWidget* HostedViews::keepAwakeSheet(AppModel&, ModelRefresh&, std::function<void()>, QWidget*) {
    return nullptr;
}

QWidget* HostedViews::releaseAnnouncementSheet(AppModel&, ModelRefresh&, std::function<void()>,
                                               QWidget*) {
    return nullptr;
}

}  // namespace nuvek
