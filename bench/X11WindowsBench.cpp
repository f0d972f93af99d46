// Windows on a real X server (a private Xvfb) with a real window manager (openbox) and 50
// client windows of five client processes: the window switcher's inventory refresh (the
// running applications, their windows and the on-screen list, read as the switcher's scan
// reads them), and a window preset applied through the X11 Accessibility elements and verified
// by reading the frame back until the manager has placed it. Wall-clock time per iteration.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cmath>
#include <memory>

#include "BenchFolder.h"
#include "hotkeys/executors/WindowAccess.h"
#include "platform/linux/SystemClock.h"
#include "platform/x11/X11AccessibilityElements.h"
#include "platform/x11/X11ClientWindows.h"
#include "platform/x11/X11WindowList.h"
#include "platform/x11/X11Workspace.h"
#include "support/x11/OpenboxWindowManager.h"
#include "support/x11/TestWindowClient.h"
#include "support/x11/XvfbServer.h"
#include "switcher/CandidateScan.h"
#include "text/TextCollation.h"

namespace nuvek {
namespace {

constexpr int clientCount = 5;
constexpr int windowsPerClient = 10;

// The constructor stops at the first step that fails and leaves its reason in failure, with the
// later pointers still null. A benchmark must therefore check failure before it touches windows,
// elements or clients.
struct Desktop {
    bench::BenchFolder folder;
    // Declared before the manager and the clients, which connect to it: members are destroyed in
    // reverse, so the server outlives them all.
    test::XvfbServer server;
    std::unique_ptr<test::OpenboxWindowManager> manager;
    std::vector<std::unique_ptr<test::TestWindowClient>> clients;
    std::shared_ptr<X11ClientWindows> windows;
    std::shared_ptr<X11Workspace> workspace;
    std::shared_ptr<X11AccessibilityElements> elements;
    std::shared_ptr<X11WindowList> list;
    std::string failure;

    Desktop() {
        if (!server.running()) {
            failure = server.skipReason();
            return;
        }
        manager = std::make_unique<test::OpenboxWindowManager>(server.displayName(), folder.path());
        if (!manager->running()) {
            failure = manager->skipReason();
            return;
        }
        for (int c = 0; c < clientCount; ++c) {
            test::TestWindowClient::Options options;
            options.wmClass = "Bench" + std::to_string(c);
            // Drops any titles the options start with, so each client gets exactly the ten added
            // below, such as "文稿 2-3" for client 2, window 3.
            options.titles.clear();
            for (int w = 0; w < windowsPerClient; ++w) {
                options.titles.push_back("文稿 " + std::to_string(c) + "-" + std::to_string(w));
            }
            clients.push_back(std::make_unique<test::TestWindowClient>(
                NUVEK_BENCH_WINDOW_CLIENT, server.displayName(), folder.path(), options));
            if (!clients.back()->ready()) {
                failure = "a client's windows never appeared";
                return;
            }
        }
        // Connected only once every client has reported ready, so all 50 windows exist before
        // anything is read.
        windows = X11ClientWindows::connect(server.displayName());
        // Only the process identifier is filled in: the workspace is told which process is the
        // benchmark itself.
        RunningApplication self;
        self.processIdentifier = ::getpid();
        workspace = std::make_shared<X11Workspace>(windows, server.displayName(), self, nullptr);
        elements = std::make_shared<X11AccessibilityElements>(windows, workspace);
        list = std::make_shared<X11WindowList>(windows, workspace);
    }
};

Desktop& desktop() {
    // Built on the first call and kept until the program exits. Both benchmarks, and each rerun of
    // their functions, share one server, manager and set of clients. A failed setup is kept too,
    // so both then skip with the same reason.
    static Desktop shared;
    return shared;
}

void BM_SwitcherInventoryRefresh(benchmark::State& state) {
    Desktop& d = desktop();
    if (!d.failure.empty()) {
        state.SkipWithError(d.failure.c_str());
        return;
    }
    const WindowAccess access(
        WindowAccess::Services{d.workspace, d.elements, d.list, nullptr, nullptr, nullptr});
    const SystemClock clock;
    const TextCollation collation = TextCollation::forLocale("zh");
    std::size_t candidates = 0;
    for (auto _ : state) {
        CandidateScanRequest request;
        // A new request for each scan, stamped with the current uptime, so that no iteration works
        // from an earlier start time.
        request.startedAt = clock.uptime();
        const auto snapshot = scanWindowCandidates(access, clock, collation, request);
        candidates = snapshot.candidates.size();
        benchmark::DoNotOptimize(candidates);
    }
    // The count from the last scan, to hold against the 50 windows that were opened.
    state.counters["candidates"] = static_cast<double>(candidates);
}
// Much of the work happens in other processes, such as the X server, and this process's CPU time
// would leave it out. Real time includes the waiting.
BENCHMARK(BM_SwitcherInventoryRefresh)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PresetAppliedAndVerified(benchmark::State& state) {
    Desktop& d = desktop();
    if (!d.failure.empty()) {
        state.SkipWithError(d.failure.c_str());
        return;
    }
    const auto& client = d.clients.back();
    // An element is the owner's process identifier with the window's id, and the same id is used
    // below to read the frame back.
    const AXElement window{client->pid(), client->windows().back()};
    // Two halves side by side, taken in turn: with a single target, the window would already be in
    // place from the second iteration on, and nothing would be moved.
    const std::array<WindowRect, 2> targets{WindowRect{0, 0, 512, 768},
                                            WindowRect{512, 0, 512, 768}};
    std::size_t next = 0;
    long long polls = 0;
    for (auto _ : state) {
        const WindowRect& target = targets[next++ % targets.size()];
        // Position and size are two separate requests, and their results are ignored: the frame
        // read back below decides whether the preset took hold.
        static_cast<void>(d.elements->setAttributeValue(window, ax::position,
                                                        AXValue(AXPoint{target.x, target.y})));
        static_cast<void>(d.elements->setAttributeValue(
            window, ax::size, AXValue(AXSize{target.width, target.height})));
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        for (;;) {
            // Counts every read, the successful one included, so an iteration adds at least 1.
            ++polls;
            const auto frame = d.windows->frame(window.id);
            // A missing frame counts as not there yet and is read again. Only x and width are
            // compared, each to less than 1: for the right half, x 512.5 passes and 513 does not.
            if (frame && std::abs(frame->x - target.x) < 1 &&
                std::abs(frame->width - target.width) < 1)
                break;
            // Looked at only after a failed read, so a window that arrives late but is found in
            // place still counts. Each iteration has its own two seconds.
            if (std::chrono::steady_clock::now() > deadline) {
                state.SkipWithError("the window never reached the preset");
                return;
            }
        }
    }
    // Averaged over the iterations: 30 reads in 10 iterations show as 3.
    state.counters["reads"] =
        benchmark::Counter(static_cast<double>(polls), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PresetAppliedAndVerified)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace nuvek
