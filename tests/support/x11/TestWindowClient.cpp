/*
 * Starts a client program on an X display and waits in the constructor until the window manager
 * lists its windows. The program's ready file is checked first; then the managed windows are
 * matched by process id, and the count must equal the number of titles. If the program does not
 * start, the display cannot be reached or 15 s pass, ready() stays false.
 */
#include "support/x11/TestWindowClient.h"

#include <atomic>

#include "platform/x11/X11ClientWindows.h"
#include "support/x11/OpenboxWindowManager.h"

namespace nuvek::test {

TestWindowClient::TestWindowClient(const std::filesystem::path& program,
                                   const std::string& displayName,
                                   const std::filesystem::path& folder, const Options& options) {
    // Shared by all instances in the process, so two clients given the same folder wait for
    // different marks.
    static std::atomic<int> counter{0};
    const auto mark = folder / ("client-ready-" + std::to_string(++counter));
    std::vector<std::string> argv{
        program.string(),
        "--class",
        options.wmClass,
        "--size",
        std::to_string(options.width) + "x" + std::to_string(options.height),
        "--ready",
        mark.string()};
    for (const auto& title : options.titles) {
        argv.push_back("--window");
        argv.push_back(title);
    }
    if (options.fixedSize) argv.push_back("--fixed");
    program_ = std::make_unique<ChildProgram>(
        argv,
        std::map<std::string, std::string>{{"DISPLAY", displayName}, {"QT_QPA_PLATFORM", "xcb"}});
    const auto windows = X11ClientWindows::connect(displayName);
    if (!program_->started() || !windows) return;
    const auto pid = static_cast<std::int32_t>(program_->pid());
    ready_ = waitUntil(
        [&] {
            if (program_->ended() || !std::filesystem::exists(mark)) return false;
            // Refilled on each poll, so windows found by an earlier, incomplete poll are not
            // counted twice.
            windows_.clear();
            const auto listed = windows->mappingOrder();
            const auto pids = windows->pidsOf(listed);
            for (std::size_t i = 0; i < listed.size(); ++i) {
                if (pids[i] == pid) windows_.push_back(listed[i]);
            }
            return windows_.size() == options.titles.size();
        },
        15);
}

}  // namespace nuvek::test
