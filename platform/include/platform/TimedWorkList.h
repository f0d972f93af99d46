#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/MainQueue.h"

namespace nuvek {

// The pending work of a main queue, in due order: earliest first, first in first out among work
// due at the same moment. Not thread-safe: its queue guards it.
class TimedWorkList {
  public:
    struct Entry {
        std::int64_t due;
        std::uint64_t sequence;
        std::int64_t interval;  // 0: runs once
        MainQueue::Work work;
        WorkItemRef item;
    };

    WorkItemRef add(std::int64_t due, std::int64_t interval, MainQueue::Work work) {
        auto item = std::make_shared<WorkItem>();
        entries_.push_back({due, nextSequence_++, interval, std::move(work), item});
        return item;
    }

    // Puts a repeating entry back for its next turn, keeping its handle.
    void rearm(const Entry& entry, std::int64_t nextDue) {
        entries_.push_back({nextDue, nextSequence_++, entry.interval, entry.work, entry.item});
    }

    // Removes and returns the earliest live entry due at or before `limit`.
    [[nodiscard]] std::optional<Entry> takeDue(std::int64_t limit) {
        auto earliest = earliestLive();
        if (earliest == entries_.end() || earliest->due > limit) return std::nullopt;
        Entry entry = std::move(*earliest);
        entries_.erase(earliest);
        return entry;
    }

    std::optional<std::int64_t> nextDue() {
        auto earliest = earliestLive();
        if (earliest == entries_.end()) return std::nullopt;
        return earliest->due;
    }

    std::size_t liveCount() const {
        return static_cast<std::size_t>(
            std::count_if(entries_.begin(), entries_.end(),
                          [](const Entry& e) { return !e.item->isCancelled(); }));
    }

  private:
    std::vector<Entry>::iterator earliestLive() {
        std::erase_if(entries_, [](const Entry& e) { return e.item->isCancelled(); });
        return std::min_element(entries_.begin(), entries_.end(),
                                [](const Entry& a, const Entry& b) {
                                    return a.due != b.due ? a.due < b.due : a.sequence < b.sequence;
                                });
    }

    std::vector<Entry> entries_;
    std::uint64_t nextSequence_ = 0;
};

}  // namespace nuvek
