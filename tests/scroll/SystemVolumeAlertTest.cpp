#include <gtest/gtest.h>

#include <cstring>

#include "platform/posix/DlopenDynamicLoader.h"
#include "scroll/SystemVolumeSettingsAlert.h"

namespace nuvek {
namespace {

TEST(SystemVolumeAlert, FoundInALibraryThatExportsTheIndicator) {
    DlopenDynamicLoader loader;
    const auto alert = SystemVolumeSettingsAlert::lookUp(loader, NUVEK_TEST_VOLUME_INDICATOR);
    ASSERT_TRUE(alert.isAvailable());
    alert.show();
    alert.show();

    // The count lives in the library: the calls reached the function found there.
    const auto count = loader.lookUp(NUVEK_TEST_VOLUME_INDICATOR, "nuvekIndicatorShownCount");
    ASSERT_NE(count, nullptr);
    int (*shownCount)() = nullptr;
    std::memcpy(&shownCount, &count, sizeof shownCount);
    EXPECT_EQ(shownCount(), 2);
}

TEST(SystemVolumeAlert, UnavailableWithoutTheLibraryOrTheSymbol) {
    DlopenDynamicLoader loader;
    // The system's own path: no such library here, so the program runs on its own panel.
    EXPECT_FALSE(SystemVolumeSettingsAlert::lookUp(loader).isAvailable());
    EXPECT_EQ(loader.lookUp(NUVEK_TEST_VOLUME_INDICATOR, "NoSuchIndicator"), nullptr);
    EXPECT_EQ(loader.lookUp("/nonexistent/libindicator.so", "MPVolumeSettingsAlertShow"), nullptr);
    SystemVolumeSettingsAlert().show();  // absent: nothing happens
}

}  // namespace
}  // namespace nuvek
