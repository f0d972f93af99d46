/*
 * Appends each request to one of three lists and answers with the current accepts_ value, all
 * under one lock. Refused requests are listed like accepted ones, and the getters hand out copies,
 * so a reader is not disturbed by later requests.
 */
#pragma once

#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "platform/UrlOpener.h"

namespace nuvek {

// Records what the program asked the desktop to open or reveal, and accepts it (or, when told,
// refuses). Thread-safe.
class SimUrlOpener final : public UrlOpener {
  public:
    bool openURL(std::string_view url) override {
        std::lock_guard lock(mutex_);
        // Stored as an owning string, because the view may not outlive the call.
        openedURLs_.emplace_back(url);
        return accepts_;
    }
    bool openPath(const std::filesystem::path& path) override {
        std::lock_guard lock(mutex_);
        openedPaths_.push_back(path);
        return accepts_;
    }
    bool revealInFileViewer(const std::vector<std::filesystem::path>& paths) override {
        std::lock_guard lock(mutex_);
        // One entry per call, so paths revealed together stay together.
        revealed_.push_back(paths);
        return accepts_;
    }

    // Applies to later requests; what is already listed stays.
    void setAccepts(bool accepts) {
        std::lock_guard lock(mutex_);
        accepts_ = accepts;
    }
    std::vector<std::string> openedURLs() const {
        std::lock_guard lock(mutex_);
        return openedURLs_;
    }
    std::vector<std::filesystem::path> openedPaths() const {
        std::lock_guard lock(mutex_);
        return openedPaths_;
    }
    std::vector<std::vector<std::filesystem::path>> revealed() const {
        std::lock_guard lock(mutex_);
        return revealed_;
    }

  private:
    mutable std::mutex mutex_;  // guards everything below
    bool accepts_ = true;
    std::vector<std::string> openedURLs_;
    std::vector<std::filesystem::path> openedPaths_;
    std::vector<std::vector<std::filesystem::path>> revealed_;
};

}  // namespace nuvek
