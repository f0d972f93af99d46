/*
 * Checks how the program's directories follow from environment variables. The variables come from
 * a map through a lookup function, so the process's real environment is neither read nor changed
 * by the test.
 */
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <map>

#include "platform/linux/SystemPaths.h"

namespace nuvek {
namespace {

namespace fs = std::filesystem;

// The map moves into the returned function, which can so outlive this call. A variable set to an
// empty text is found and differs from an unset one, which gives nullopt.
EnvironmentLookup environmentOf(std::map<std::string, std::string> variables) {
    return [variables = std::move(variables)](const std::string& name) {
        const auto found = variables.find(name);
        return found == variables.end() ? std::nullopt : std::optional(found->second);
    };
}

// The fallback expected of the code, or "/" when the user has no entry or an empty directory
// there.
fs::path homeInUserDatabase() {
    const passwd* entry = ::getpwuid(::getuid());
    return entry && entry->pw_dir && *entry->pw_dir ? fs::path(entry->pw_dir) : fs::path("/");
}

TEST(SystemPaths, TheHomeIsAnAbsoluteHomeVariableElseTheUserDatabases) {
    struct Case {
        std::optional<std::string> home;
        fs::path expected;
    };
    const Case cases[] = {
        {"/srv/elsewhere/家", "/srv/elsewhere/家"},
        {std::nullopt, homeInUserDatabase()},
        {"", homeInUserDatabase()},
        {"relative/home", homeInUserDatabase()},
    };
    for (const Case& c : cases) {
        std::map<std::string, std::string> variables{{"TMPDIR", "/var/tmp/t"}};
        // HOME is left out of the map for nullopt, so unset and empty are tried as separate cases.
        if (c.home) variables["HOME"] = *c.home;
        const Paths paths = systemPaths(environmentOf(variables));
        EXPECT_EQ(paths.home, c.expected) << c.home.value_or("(unset)");
        EXPECT_EQ(paths.applicationSupport, c.expected / "Library" / "Application Support");
        EXPECT_EQ(paths.preferences, c.expected / "Library" / "Preferences");
        EXPECT_EQ(paths.temporary, "/var/tmp/t");
    }
    EXPECT_EQ(systemPaths(environmentOf({})).temporary, "/tmp");
}

}  // namespace
}  // namespace nuvek
