// Logging sits on key and scroll event paths: while it is off a call must not allocate. This file
// replaces the global allocation functions of this test program, so that they count what the
// current thread allocates while a test asks them to.

#include <gtest/gtest.h>

#include "platform/linux/PlistUserDefaults.h"
#include "platform/sim/InlineSerialQueue.h"
#include "platform/sim/ManualClock.h"
#include "shell/AppDiagnostics.h"
#include "support/CountingAllocationFunctions.h"
#include "support/TemporaryFolder.h"

namespace nuvek {
namespace {

using test::allocationsDuring;

TEST(AppDiagnosticsAllocation, ACallWhileOffAllocatesNothingAndOneWhileOnDoes) {
    test::TemporaryFolder folder;
    auto defaults = PlistUserDefaults::open(folder.paths(), PlistUserDefaults::standardDomain);
    AppDiagnostics::configure({
        .defaults = defaults,
        .clock = std::make_shared<ManualClock>(),
        .paths = folder.paths(),
        .environment = [](const std::string&) -> std::optional<std::string> { return "0"; },
        .queue = std::make_shared<InlineSerialQueue>(),
    });
    const auto logTwoFields = [] {
        AppDiagnostics::log("scroll_event_received", {{"deltaY", "-12"}, {"phase", "changed"}});
    };

    EXPECT_EQ(allocationsDuring(logTwoFields), 0u) << "setting absent";
    defaults->set("diagnosticsEnabled", false);
    EXPECT_EQ(allocationsDuring(logTwoFields), 0u) << "setting false";
    EXPECT_EQ(allocationsDuring([] { (void)AppDiagnostics::isEnabled(); }), 0u);

    defaults->set("diagnosticsEnabled", true);
    EXPECT_GT(allocationsDuring(logTwoFields), 0u) << "the counting itself works";
    AppDiagnostics::reset();
}

}  // namespace
}  // namespace nuvek
