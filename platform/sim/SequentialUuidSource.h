/*
 * Formats a rising counter as the last group of an otherwise fixed UUID text.
 */
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>

#include "platform/UuidSource.h"

namespace nuvek {

// Deterministic identifiers for tests: 00000000-0000-4000-8000-000000000001, …002, …
class SequentialUuidSource final : public UuidSource {
  public:
    std::string next() override {
        const std::uint64_t n = ++counter_;
        char text[37];
        // The mask keeps the last group at twelve hex digits, so the text fills the buffer
        // exactly: 36 characters and the terminator.
        std::snprintf(text, sizeof text, "00000000-0000-4000-8000-%012llX",
                      static_cast<unsigned long long>(n & 0xFFFFFFFFFFFFull));
        return text;
    }

  private:
    std::atomic<std::uint64_t> counter_{0};
};

}  // namespace nuvek
