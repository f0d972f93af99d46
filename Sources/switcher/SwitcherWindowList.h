#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/WindowList.h"
#include "switcher/ClassicTabSwitcherWindowCandidate.h"

namespace nuvek {

// The on-screen window list as the switcher reads it: standard windows only (layer 0, not
// transparent, at least 80 by 60), front to back. Keeps no state; callable from any thread.
std::vector<WindowInfo> standardVisibleWindowInfos(const WindowList* list);

std::optional<std::int64_t> windowInfoNumber(const WindowInfo& entry);
std::optional<std::int32_t> windowInfoPID(const WindowInfo& entry);
std::string windowInfoOwner(const WindowInfo& entry);
std::string windowInfoName(const WindowInfo& entry);

// The position of the first entry with the same window number (two absent numbers are equal);
// -1 when there is none.
std::int64_t indexForWindowInfo(const WindowInfo& entry, const std::vector<WindowInfo>& list);

// One scan's on-screen list, giving each Accessibility window of the scan its on-screen
// position: by window number, then by owner and exact trimmed title, then the owner's first free
// entry, where an entry is free while its position (as indexForWindowInfo gives it) has not been
// given out in this scan. The entries are filed by number, by owner and title and by owner once,
// and each file remembers how far it is used up, so matching every window of a scan stays linear
// in the list rather than reading the whole list per window.
class ScanWindowList {
  public:
    explicit ScanWindowList(std::vector<WindowInfo> list);

    std::size_t size() const { return positions_.size(); }
    // The position given to this window, now taken; none when no free entry matches.
    std::optional<std::int64_t> take(std::int32_t pid, std::optional<std::int64_t> windowNumber,
                                     std::string_view title);

  private:
    // Entries in list order, and the first one not yet known to be taken.
    struct File {
        std::vector<std::size_t> entries;
        std::size_t next = 0;
    };
    std::optional<std::int64_t> takeFirstFree(File& file);
    static std::string ownerTitleKey(std::int32_t pid, std::string_view trimmedTitle);

    std::vector<std::int64_t> positions_;
    std::vector<bool> taken_;  // by position
    std::unordered_map<std::int64_t, File> byNumber_;
    std::unordered_map<std::string, File> byOwnerTitle_;
    std::unordered_map<std::int32_t, File> byOwner_;
};

// The candidate's position in a freshly read list (no positions taken).
std::optional<std::int64_t> windowRank(const ClassicTabSwitcherWindowCandidate& candidate,
                                       const std::vector<WindowInfo>& list);

}  // namespace nuvek
