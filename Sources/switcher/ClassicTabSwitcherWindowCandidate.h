#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/AccessibilityElements.h"
#include "platform/Workspace.h"

namespace nuvek {

// One switchable window, or one application without a usable window, as the switcher lists it.
// Made by the background scan and never changed afterwards, so the cache, a session and the
// raising code share the same objects.
struct ClassicTabSwitcherWindowCandidate {
    std::string id;
    RunningApplication app;
    std::optional<AXElement> window;  // none for a windowless entry
    std::string windowTitle;
    std::optional<std::int64_t> windowNumber;
    std::optional<std::int64_t> visibleRank;  // position in the scan's on-screen list
    bool isMinimized = false;
    bool isHidden = false;
    bool isFullscreen = false;

    // The trimmed title, else the application's name (even an empty one), else "窗口".
    std::string displayTitle() const;
};

using CandidateRef = std::shared_ptr<const ClassicTabSwitcherWindowCandidate>;

// White space and line breaks trimmed from both ends.
std::string trimmedSwitcherText(std::string_view text);

}  // namespace nuvek
