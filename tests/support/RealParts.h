#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string_view>

namespace nuvek::test {

// scripts/test, and with it CI, sets NUVEK_REQUIRE_REAL_PARTS: there a real part a test starts
// (an X server, a window manager, a session bus, a sound server, zsh or python3) that cannot
// start fails the test, so a machine that lost one cannot pass by running less. Elsewhere the
// test skips and says why.
inline bool realPartsRequired() {
    const char* value = std::getenv("NUVEK_REQUIRE_REAL_PARTS");
    return value != nullptr && *value != '\0' && std::string_view(value) != "0";
}

}  // namespace nuvek::test

// In place of GTEST_SKIP() where a real part is missing; `reason` may be a chain of `<<`.
#define NUVEK_SKIP_WITHOUT_REAL_PART(reason)                            \
    do {                                                                \
        if (::nuvek::test::realPartsRequired()) GTEST_FAIL() << reason; \
        GTEST_SKIP() << reason;                                         \
    } while (false)
