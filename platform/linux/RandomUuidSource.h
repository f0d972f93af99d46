#pragma once

#include "platform/UuidSource.h"

namespace nuvek {

// Version-4 UUIDs from the kernel's random source.
class RandomUuidSource final : public UuidSource {
  public:
    std::string next() override;
};

}  // namespace nuvek
