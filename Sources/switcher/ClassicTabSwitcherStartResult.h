#pragma once

#include <string>

namespace nuvek {

// The outcome of starting the window switcher.
struct ClassicTabSwitcherStartResult {
    enum class Kind { failed, running, missingAccessibility, missingInputMonitoring };

    Kind kind = Kind::running;
    std::string message;  // for `failed` only: the text for the user

    static ClassicTabSwitcherStartResult failed(std::string text) {
        return {Kind::failed, std::move(text)};
    }
    static ClassicTabSwitcherStartResult running() { return {Kind::running, {}}; }
    static ClassicTabSwitcherStartResult missingAccessibility() {
        return {Kind::missingAccessibility, {}};
    }
    static ClassicTabSwitcherStartResult missingInputMonitoring() {
        return {Kind::missingInputMonitoring, {}};
    }

    bool operator==(const ClassicTabSwitcherStartResult&) const = default;
};

}  // namespace nuvek
