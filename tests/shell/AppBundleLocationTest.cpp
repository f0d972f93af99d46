/*
 * Checks how a folder maps to its app bundle: only X.app/Contents/MacOS with a name before .app
 * leads to the bundle, and a path that misses one of these parts comes back unchanged.
 */
#include <gtest/gtest.h>

#include "shell/AppBundleLocation.h"

namespace nuvek::test {
namespace {

TEST(AppBundleLocationTest, TheBundleIsTheAppAroundContentsMacOSElseTheFolder) {
    // The last row stays whole because nothing stands before .app there.
    const std::pair<std::filesystem::path, std::filesystem::path> cases[] = {
        {"/opt/x/云杉工坊.app/Contents/MacOS", "/opt/x/云杉工坊.app"},
        {"/home/u/Downloads/Other Name.app/Contents/MacOS", "/home/u/Downloads/Other Name.app"},
        {"/home/u/build/run", "/home/u/build/run"},
        {"/home/u/build/Contents/MacOS", "/home/u/build/Contents/MacOS"},
        {"/home/u/X.app/Contents/bin", "/home/u/X.app/Contents/bin"},
        {"/home/u/X.app/Other/MacOS", "/home/u/X.app/Other/MacOS"},
        {"/home/u/.app/Contents/MacOS", "/home/u/.app/Contents/MacOS"},
    };
    for (const auto& [folder, bundle] : cases) {
        EXPECT_EQ(mainBundlePath(folder), bundle) << folder;
    }
    EXPECT_EQ(installedBundlePath(Paths::sandboxed("/r")), "/r/Applications/云杉工坊.app");
}

}  // namespace
}  // namespace nuvek::test
