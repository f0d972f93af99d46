#pragma once

#include <map>
#include <memory>
#include <span>

#include "app/StatusBar.h"
#include "app/TitleOutline.h"

namespace nuvek {

class TrayStatusItemView;

// The status bar as tray icons. Linux trays show only an icon, so each item's title is drawn
// into its icon; the tooltip and the menu are the item's own. An item of zero length is not
// shown.
class TrayStatusBar final : public StatusBar {
  public:
    // Titles found among `outlines` are drawn from them instead of the font.
    explicit TrayStatusBar(std::span<const TitleOutline> outlines = {});
    ~TrayStatusBar() override;

    std::shared_ptr<StatusItem> addItem(std::string autosaveName, Perform perform) override;
    void removeItem(const std::shared_ptr<StatusItem>& item) override;

    // The view drawn for an item (tests look at the icon and the tooltip).
    const TrayStatusItemView* viewOf(const StatusItem& item) const;

  private:
    std::span<const TitleOutline> outlines_;
    std::map<const StatusItem*, std::unique_ptr<TrayStatusItemView>> views_;
};

}  // namespace nuvek
