// Which desktop entry a running process belongs to: StartupWMClass, then WM_CLASS against the
// id, then the executable; earlier entries win.

#include <gtest/gtest.h>

#include "platform/x11/DesktopEntryMatching.h"

namespace nuvek::test {
namespace {

DesktopEntry entry(std::string id, std::string startupWMClass = "", std::string program = "") {
    DesktopEntry made;
    made.id = std::move(id);
    made.startupWMClass = std::move(startupWMClass);
    made.program = std::move(program);
    return made;
}

TEST(DesktopEntryMatchingTest, AProcessMatchesByStartupClassThenWindowClassThenExecutable) {
    const std::vector<DesktopEntry> entries = {
        entry("google-chrome.desktop", "Google-chrome", "/opt/google/chrome/chrome"),
        entry("chrome-app.desktop", "crx_abcdef", "/opt/google/chrome/chrome"),
        entry("org.gnome.Nautilus.desktop", "", "/usr/bin/nautilus"),
        entry("firefox-esr.desktop", "", "/usr/lib/firefox-esr/firefox-esr"),
        entry("code.desktop", "Code", "/usr/share/code/code"),
        entry("kate.desktop"),
        entry("helper.desktop", "", "/usr/bin/helper"),
        entry("helper-again.desktop", "", "/usr/bin/helper"),
    };
    struct Case {
        std::string instance;
        std::string className;
        std::optional<std::filesystem::path> executable;
        const char* expected;  // nullptr: none
    };
    const Case cases[] = {
        {"google-chrome", "Google-chrome", "/opt/google/chrome/chrome", "google-chrome.desktop"},
        // A web application of the same browser: its own class names its own entry.
        {"crx_abcdef", "Google-chrome", "/opt/google/chrome/chrome", "chrome-app.desktop"},
        {"org.gnome.Nautilus", "Org.gnome.Nautilus", std::nullopt, "org.gnome.Nautilus.desktop"},
        // The last part of a reverse-DNS id, whatever the case.
        {"nautilus", "Nautilus", std::nullopt, "org.gnome.Nautilus.desktop"},
        {"Navigator", "firefox-esr", "/usr/lib/firefox-esr/firefox-esr", "firefox-esr.desktop"},
        {"code", "code", std::nullopt, "code.desktop"},
        {"kate", "kate", std::nullopt, "kate.desktop"},
        // No window class that says anything: the executable decides; the first entry wins.
        {"", "", "/usr/bin/helper", "helper.desktop"},
        {"main", "Main", "/usr/bin/helper", "helper.desktop"},
        {"main", "Main", "/usr/bin/other", nullptr},
        {"", "", std::nullopt, nullptr},
        {"", "", std::filesystem::path(), nullptr},
    };
    for (const auto& c : cases) {
        X11ClientProcess process;
        process.pid = 42;
        process.wmClassInstance = c.instance;
        process.wmClassName = c.className;
        process.executable = c.executable;
        const DesktopEntry* found = desktopEntryForProcess(entries, process);
        if (!c.expected) {
            EXPECT_EQ(found, nullptr) << c.instance << "/" << c.className;
        } else {
            ASSERT_NE(found, nullptr) << c.instance << "/" << c.className;
            EXPECT_EQ(found->id, c.expected) << c.instance << "/" << c.className;
        }
    }
}

TEST(DesktopEntryMatchingTest, EntriesWithoutAProgramNeverMatchAnExecutable) {
    // An entry whose Exec runs an interpreter knows no program of its own.
    const std::vector<DesktopEntry> entries = {entry("script.desktop")};
    X11ClientProcess process;
    process.executable = std::filesystem::path();
    EXPECT_EQ(desktopEntryForProcess(entries, process), nullptr);
    process.executable = "/usr/bin/python3.11";
    EXPECT_EQ(desktopEntryForProcess(entries, process), nullptr);
}

}  // namespace
}  // namespace nuvek::test
