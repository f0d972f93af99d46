// The catalogue is asked from the workspace's watcher thread, the key taps and the main thread
// at once while the applications folder changes under it: each answer is whole, never torn.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/x11/DesktopEntryCatalogue.h"
#include "support/TemporaryFolder.h"

namespace nuvek::test {
namespace {

// The name doubles as StartupWMClass, so a process whose window class is "Stable" can be
// identified by that class alone.
std::string entry(const std::string& name) {
    return "[Desktop Entry]\nType=Application\nName=" + name +
           "\nExec=true\nStartupWMClass=" + name + "\n";
}

TEST(DesktopEntryCatalogueThreadsTest, AnswersStayWholeWhileTheFolderChanges) {
    TemporaryFolder folder;
    DesktopEntryContext context;
    context.folders = {folder.path() / "applications"};
    // Written before the catalogue is built and left alone afterwards, so the askers may expect
    // this entry on each pass, whatever is being added around it.
    writeTextFile(context.folders[0] / "stable.desktop", entry("Stable"));
    const DesktopEntryCatalogue catalogue(context, DesktopEntryLauncher());

    std::atomic<bool> stop{false};
    std::atomic<int> wrong{0};
    std::vector<std::thread> askers;
    for (int t = 0; t < 3; ++t) {
        // The threads hold references to locals of the test, which is sound because they are
        // joined before those go out of scope. They only count failures; the main thread checks
        // the sum after the join.
        askers.emplace_back([&] {
            X11ClientProcess process;
            process.wmClassName = "Stable";
            while (!stop) {
                const auto found = catalogue.identify(process);
                if (!found || found->id != "stable.desktop") ++wrong;
                if (catalogue.urlForApplication("stable.desktop") !=
                    context.folders[0] / "stable.desktop") {
                    ++wrong;
                }
                for (const auto& e : catalogue.entries()) {
                    if (e.name.empty() || e.id.empty()) ++wrong;
                }
            }
        });
    }
    for (int i = 0; i < 40; ++i) {
        writeTextFile(context.folders[0] / ("added" + std::to_string(i) + ".desktop"),
                      entry("Added" + std::to_string(i)));
        // Pushing the folder's time i + 1 seconds ahead gives rounds that fall within one clock
        // tick different times.
        std::filesystem::last_write_time(
            context.folders[0],
            std::filesystem::file_time_type::clock::now() + std::chrono::seconds(i + 1));
    }
    stop = true;
    for (auto& asker : askers) asker.join();
    EXPECT_EQ(wrong, 0);
    // The 40 added files and stable.desktop.
    EXPECT_EQ(catalogue.entries().size(), 41U);
}

}  // namespace
}  // namespace nuvek::test
