#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/StatusItem.h"
#include "shell/MenuAction.h"

namespace nuvek {

// The system status bar: adds and removes the application's items. Chosen menu entries and
// clicks come back through `perform`.
class StatusBar {
  public:
    using Perform = std::function<void(MenuAction)>;

    virtual ~StatusBar() = default;
    virtual std::shared_ptr<StatusItem> addItem(std::string autosaveName, Perform perform) = 0;
    virtual void removeItem(const std::shared_ptr<StatusItem>& item) = 0;
};

}  // namespace nuvek
