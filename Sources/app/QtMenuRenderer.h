#pragma once

#include <functional>

#include "shell/MenuAction.h"
#include "shell/MenuDescription.h"

class QMenu;
class QMenuBar;

namespace nuvek {

// Draws menu descriptions as Qt menus; choosing an entry calls `perform` with its action.
struct QtMenuRenderer {
    using Perform = std::function<void(MenuAction)>;

    // Appends the description's items to `menu` (its title is the description's).
    static void render(const MenuDescription& description, QMenu& menu, const Perform& perform);
    // One menu of the bar per description.
    static void renderBar(const std::vector<MenuDescription>& menus, QMenuBar& bar,
                          const Perform& perform);
};

}  // namespace nuvek
