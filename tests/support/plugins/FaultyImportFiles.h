/*
 * Passes file operations on to the real file system, with a check in front of those that can
 * report an error. Such a method first asks injected(); a returned error goes straight to the
 * caller and the disk is left untouched, otherwise the real call runs. Tests add faults with
 * failOn and drop them with clearFaults, also while other threads use the object, since the list
 * is locked.
 */
#pragma once

#include <cerrno>
#include <mutex>
#include <string>
#include <vector>

#include "plugins/ImportFiles.h"

namespace nuvek::test {

// The real file system, except that chosen operations on chosen files fail: each fault names
// the operation and the end of the path (its file name, or folder and name), and fails every
// matching call from its `after`-th on (0: the first).
class FaultyImportFiles final : public ImportFiles {
  public:
    enum class Op {
        exists,
        read,
        write,
        createFolders,
        createFolderExclusively,
        copy,
        rename,
        remove
    };

    // The path end is compared as plain text: "a.json" also matches "data.json", and an empty
    // string matches every path. Begin it with a slash to pin down a whole file name.
    void failOn(Op op, std::string pathEnd, int after = 0) {
        std::lock_guard lock(mutex_);
        faults_.push_back({op, std::move(pathEnd), after});
    }
    void clearFaults() {
        std::lock_guard lock(mutex_);
        faults_.clear();
    }

    bool exists(const std::filesystem::path& path) const override { return real_.exists(path); }
    Expected<std::string> read(const std::filesystem::path& path) const override {
        if (auto fault = injected(Op::read, path)) return *fault;
        return real_.read(path);
    }
    Status writeAtomically(const std::filesystem::path& path, std::string_view bytes) override {
        if (auto fault = injected(Op::write, path)) return *fault;
        return real_.writeAtomically(path, bytes);
    }
    Status createFolders(const std::filesystem::path& folder) override {
        if (auto fault = injected(Op::createFolders, folder)) return *fault;
        return real_.createFolders(folder);
    }
    Status createFolderExclusively(const std::filesystem::path& folder) override {
        if (auto fault = injected(Op::createFolderExclusively, folder)) return *fault;
        return real_.createFolderExclusively(folder);
    }
    // The fault is matched against the destination, not the source; rename does the same.
    Status copyNew(const std::filesystem::path& from, const std::filesystem::path& to) override {
        if (auto fault = injected(Op::copy, to)) return *fault;
        return real_.copyNew(from, to);
    }
    Status rename(const std::filesystem::path& from, const std::filesystem::path& to) override {
        if (auto fault = injected(Op::rename, to)) return *fault;
        return real_.rename(from, to);
    }
    Status remove(const std::filesystem::path& path) override {
        if (auto fault = injected(Op::remove, path)) return *fault;
        return real_.remove(path);
    }

  private:
    struct Fault {
        Op op;
        std::string pathEnd;
        int after;
        // Counts matching calls. It is mutable because the const operations, such as read, count
        // too.
        mutable int seen = 0;
    };

    // Returns the error of the first fault that is due, or nothing when the real call should go
    // ahead.
    std::optional<Error> injected(Op op, const std::filesystem::path& path) const {
        std::lock_guard lock(mutex_);
        const std::string text = path.string();
        for (const Fault& fault : faults_) {
            if (fault.op != op || !text.ends_with(fault.pathEnd)) continue;
            // With after = 2 the first two matching calls see 0 and 1 and pass; the third sees 2
            // and fails, as do later ones. A fault that is not yet due lets the search go on to
            // the next.
            if (fault.seen++ < fault.after) continue;
            return Error{"注入的故障：" + text, EIO};
        }
        return std::nullopt;
    }

    SystemImportFiles real_;
    mutable std::mutex mutex_;  // guards faults_
    std::vector<Fault> faults_;
};

}  // namespace nuvek::test
