#pragma once

#include <filesystem>
#include <map>
#include <mutex>

#include "platform/UsageMetadata.h"

namespace nuvek {

// A metadata index the test fills: bundles it names answer their record, others none.
// Thread-safe, so a scan on a worker may read while the test looks on.
class SimUsageMetadata final : public UsageMetadata {
  public:
    void set(const std::filesystem::path& bundleURL, ApplicationUsage usage) {
        std::lock_guard lock(mutex_);
        table_[bundleURL.lexically_normal()] = usage;
    }
    ApplicationUsage usage(const std::filesystem::path& bundleURL) const override {
        std::lock_guard lock(mutex_);
        auto found = table_.find(bundleURL.lexically_normal());
        return found == table_.end() ? ApplicationUsage{} : found->second;
    }

  private:
    mutable std::mutex mutex_;
    std::map<std::filesystem::path, ApplicationUsage> table_;  // guarded by mutex_
};

}  // namespace nuvek
