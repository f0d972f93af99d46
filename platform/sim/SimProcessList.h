/*
 * Serves a list of processes that add() fills and terminate() shrinks, with a separate log of the
 * pids asked to end. The lists are handed out as copies made under the lock, so a caller can walk
 * one while another thread changes the table.
 */
#pragma once

#include <algorithm>
#include <mutex>
#include <vector>

#include "platform/ProcessList.h"

namespace nuvek {

// A process table the test arranges; ending a process removes it and records the request.
// Thread-safe.
class SimProcessList final : public ProcessList {
  public:
    SimProcessList(uid_t user = 501, pid_t self = 4242) : user_(user), self_(self) {}

    void add(ProcessEntry entry) {
        std::lock_guard lock(mutex_);
        entries_.push_back(std::move(entry));
    }
    std::vector<pid_t> terminated() const {
        std::lock_guard lock(mutex_);
        return terminated_;
    }

    std::vector<ProcessEntry> processes() const override {
        std::lock_guard lock(mutex_);
        return entries_;
    }
    uid_t currentUser() const override { return user_; }
    pid_t currentProcess() const override { return self_; }
    bool terminate(pid_t pid) override {
        std::lock_guard lock(mutex_);
        // Logged before the search, so a pid that is not in the table appears in terminated()
        // although the call returns false.
        terminated_.push_back(pid);
        return std::erase_if(entries_, [pid](const ProcessEntry& e) { return e.pid == pid; }) > 0;
    }

  private:
    // Both ids are fixed at construction, which is why their getters take no lock.
    const uid_t user_;
    const pid_t self_;
    mutable std::mutex mutex_;  // guards everything below
    std::vector<ProcessEntry> entries_;
    std::vector<pid_t> terminated_;
};

}  // namespace nuvek
