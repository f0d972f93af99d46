#pragma once

#include <filesystem>
#include <map>
#include <mutex>
#include <vector>

#include "platform/CodeSignatureVerifier.h"

namespace nuvek {

// Answers with the verdict the test set: one for every bundle, or one for a bundle path in
// particular. Records the bundles it was asked about. Thread-safe.
class SimCodeSignatureVerifier final : public CodeSignatureVerifier {
  public:
    // Every bundle without a verdict of its own (at first: verified).
    void setVerdict(Status verdict) {
        std::lock_guard lock(mutex_);
        verdict_ = std::move(verdict);
    }
    void setVerdictFor(const std::filesystem::path& bundle, Status verdict) {
        std::lock_guard lock(mutex_);
        verdicts_.insert_or_assign(bundle, std::move(verdict));
    }

    Status verify(const std::filesystem::path& bundle) const override {
        std::lock_guard lock(mutex_);
        asked_.push_back(bundle);
        const auto found = verdicts_.find(bundle);
        return found != verdicts_.end() ? found->second : verdict_;
    }

    std::vector<std::filesystem::path> verifiedBundles() const {
        std::lock_guard lock(mutex_);
        return asked_;
    }

  private:
    mutable std::mutex mutex_;  // guards everything below
    Status verdict_;
    std::map<std::filesystem::path, Status> verdicts_;
    mutable std::vector<std::filesystem::path> asked_;
};

}  // namespace nuvek
