#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace nuvek {

enum class AlertStyle { informational, warning, critical };

// A modal alert: a message, an informative text, buttons from the right (the first is the
// default), and optionally a scrollable block of monospaced, selectable text below the texts.
struct AlertRequest {
    AlertStyle style = AlertStyle::informational;
    std::string messageText;
    std::string informativeText;
    std::vector<std::string> buttons;  // empty: one button "好"
    std::optional<std::string> accessoryText;
    // The first button does something that cannot be undone (moving to the Trash): it is drawn
    // as destructive, and stays the default.
    bool firstButtonDestructive = false;
    bool operator==(const AlertRequest&) const = default;
};

// Shows alerts (NSAlert). Main thread only.
class Alerts {
  public:
    virtual ~Alerts() = default;
    // Blocks until the user answers; the index of the chosen button (0 for the first).
    virtual std::size_t runModal(const AlertRequest& request) = 0;
};

}  // namespace nuvek
