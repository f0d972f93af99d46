/*
 * Keeps one tray view for each status item, keyed by the item's address. The view holds a shared
 * reference to its item, so the key stays valid as long as its entry does. A change to the item
 * reaches its view through the callback set here.
 */
#include "app/TrayStatusBar.h"

#include "app/TrayStatusItemView.h"

namespace nuvek {

TrayStatusBar::TrayStatusBar(std::span<const TitleOutline> outlines) : outlines_(outlines) {}

TrayStatusBar::~TrayStatusBar() {
    // Callers may hold items longer than the bar lives, and the callback points at a view about to
    // go.
    for (auto& [key, view] : views_) view->item().setOnChange({});
}

std::shared_ptr<StatusItem> TrayStatusBar::addItem(std::string autosaveName, Perform perform) {
    auto item = std::make_shared<StatusItem>(std::move(autosaveName));
    auto view = std::make_unique<TrayStatusItemView>(item, std::move(perform), outlines_);
    // Moving the unique_ptr into the map does not move the view, so this pointer stays good until
    // the entry is erased.
    TrayStatusItemView* drawn = view.get();
    item->setOnChange([drawn] { drawn->redraw(); });
    views_.emplace(item.get(), std::move(view));
    return item;
}

void TrayStatusBar::removeItem(const std::shared_ptr<StatusItem>& item) {
    if (!item) return;
    item->setOnChange({});
    views_.erase(item.get());
}

const TrayStatusItemView* TrayStatusBar::viewOf(const StatusItem& item) const {
    const auto found = views_.find(&item);
    return found == views_.end() ? nullptr : found->second.get();
}

}  // namespace nuvek
