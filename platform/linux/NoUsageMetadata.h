#pragma once

#include "platform/UsageMetadata.h"

namespace nuvek {

// Linux keeps no index of how often an application was opened: every bundle has a use count of
// 0 and no last-use date, so the launcher ranks by running state, location and name alone.
class NoUsageMetadata final : public UsageMetadata {
  public:
    ApplicationUsage usage(const std::filesystem::path&) const override { return {}; }
};

}  // namespace nuvek
