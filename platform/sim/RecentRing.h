#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace nuvek {

// The latest entries of a record that the running program appends to for as long as it runs
// (events posted, requests made): at most `capacity` of them, the oldest overwritten first, so
// that a program up for weeks holds no more than one that just started. Room for all of them is
// taken with the first entry, so that recording allocates nothing of its own afterwards (a
// press must not allocate) and a record never used costs nothing. Not thread-safe: it lives
// under its owner's lock.
template <class T>
class RecentRing {
  public:
    explicit RecentRing(std::size_t capacity) : capacity_(capacity > 0 ? capacity : 1) {}

    void push(T value) {
        if (entries_.size() < capacity_) {
            if (entries_.empty()) entries_.reserve(capacity_);
            entries_.push_back(std::move(value));
        } else {
            entries_[next_] = std::move(value);
        }
        next_ = (next_ + 1) % capacity_;
    }

    // The kept entries, oldest first.
    std::vector<T> entries() const {
        if (entries_.size() < capacity_) return entries_;
        std::vector<T> ordered;
        ordered.reserve(capacity_);
        const auto oldest = entries_.begin() + static_cast<std::ptrdiff_t>(next_);
        ordered.insert(ordered.end(), oldest, entries_.end());
        ordered.insert(ordered.end(), entries_.begin(), oldest);
        return ordered;
    }

    void clear() {
        entries_.clear();
        next_ = 0;
    }

  private:
    std::size_t capacity_;
    std::vector<T> entries_;  // in push order until full, then a ring written at next_
    std::size_t next_ = 0;
};

}  // namespace nuvek
