#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "shell/MenuAction.h"
#include "shell/MenuDescription.h"

namespace nuvek {

// One menu-bar item as plain values: its look, its menu and what a click does. The status bar
// adapter draws it and is told of every change; tests read it directly.
class StatusItem {
  public:
    struct Font {
        double pointSize = 13;
        enum class Weight { regular, medium, semibold } weight = Weight::regular;
        bool monospacedDigits = false;
        bool operator==(const Font&) const = default;
    };

    struct Look {
        std::string title;
        // Points along the bar; none: as wide as the title needs. Zero hides the item.
        std::optional<double> length;
        Font font;
        std::string tooltip;  // empty: none
        bool operator==(const Look&) const = default;
    };

    explicit StatusItem(std::string autosaveName) : autosaveName_(std::move(autosaveName)) {}
    StatusItem(const StatusItem&) = delete;
    StatusItem& operator=(const StatusItem&) = delete;

    const std::string& autosaveName() const { return autosaveName_; }

    const Look& look() const { return look_; }
    void setLook(Look look) {
        if (look == look_) return;
        look_ = std::move(look);
        changed();
    }

    const std::optional<MenuDescription>& menu() const { return menu_; }
    void setMenu(MenuDescription menu) {
        menu_ = std::move(menu);
        changed();
    }

    // What a click on the item does (an item with a menu opens the menu instead).
    const std::optional<MenuAction>& clickAction() const { return clickAction_; }
    void setClickAction(std::optional<MenuAction> action) {
        clickAction_ = action;
        changed();
    }

    // The adapter's redraw; runs after every change.
    void setOnChange(std::function<void()> onChange) { onChange_ = std::move(onChange); }

  private:
    void changed() {
        if (onChange_) onChange_();
    }

    const std::string autosaveName_;
    Look look_;
    std::optional<MenuDescription> menu_;
    std::optional<MenuAction> clickAction_;
    std::function<void()> onChange_;
};

}  // namespace nuvek
