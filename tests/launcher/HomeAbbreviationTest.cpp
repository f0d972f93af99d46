/*
 * Checks how a path is shortened by putting "~" in place of the home folder.
 */
#include "launcher/HomeAbbreviation.h"

#include <gtest/gtest.h>

namespace nuvek::test {
namespace {

// The home must match whole path components from the start: /home/ann matches neither /home/anna
// nor the same text further inside /srv/home/ann/x. A trailing slash on the home makes no
// difference.
TEST(HomeAbbreviation, ReplacesOnlyALeadingWholeHome) {
    const struct {
        const char* path;
        const char* home;
        const char* shown;
    } cases[] = {
        {"/home/ann", "/home/ann", "~"},
        {"/home/ann/Library/Caches/x", "/home/ann", "~/Library/Caches/x"},
        {"/home/ann/Library/Caches/x", "/home/ann/", "~/Library/Caches/x"},
        {"/home/anna/Library/x", "/home/ann", "/home/anna/Library/x"},
        {"/srv/home/ann/x", "/home/ann", "/srv/home/ann/x"},
        {"/Volumes/Data/x", "/home/ann", "/Volumes/Data/x"},
        // A home of "/" or none would turn every path into a home path.
        {"/x", "/", "/x"},
        {"/x", "", "/x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " in " + c.home);
        EXPECT_EQ(abbreviatingHome(c.path, c.home), c.shown);
    }
}

}  // namespace
}  // namespace nuvek::test
