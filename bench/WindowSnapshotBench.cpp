/*
 * Times how WindowAccess reads a simulated desktop: the stacking snapshot with the choice of a
 * window, the snapshot alone, and the bare copy of the window list. Each benchmark builds its own
 * Desktop before its timed loop, so the setup is not measured. The constructor feeds two separate
 * sources: windows added for the target application, and a hand-made list of 200 entries set as
 * the override.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "hotkeys/executors/WindowAccess.h"
#include "platform/sim/SimDesktop.h"
#include "platform/sim/SimWorkspace.h"

namespace {

using namespace nuvek;

// The foreground test's look at the desktop: the stacking snapshot over 200 on-screen windows
// (numbers in all three forms, a few invisible entries) and the window to act on among the
// application's 20 Accessibility windows.
struct Desktop {
    std::shared_ptr<SimWorkspace> workspace = std::make_shared<SimWorkspace>();
    std::shared_ptr<SimDesktop> desktop = std::make_shared<SimDesktop>(workspace);
    WindowAccess access{
        WindowAccess::Services{workspace, desktop, desktop, nullptr, nullptr, nullptr}};
    RunningApplication target;

    Desktop() {
        RunningApplication app;
        app.bundleIdentifier = "com.example.target";
        app.localizedName = "目标";
        app.isActive = true;
        // Read back from the workspace, so that target carries the process identifier that
        // addRunning handed out.
        target = *workspace->runningApplication(workspace->addRunning(app));
        for (int i = 0; i < 20; ++i) {
            desktop->addWindow(
                SimDesktop::Window{target.processIdentifier, "窗口 " + std::to_string(i),
                                   WindowRect{10.0 * i, 20, 300.0 + 30 * i, 400}, i % 5 == 0});
        }
        std::vector<WindowInfo> list;
        for (int i = 0; i < 200; ++i) {
            // Only entry 150 is given the target's identifier, so 150 entries come before it. The
            // others share 1000 to 1039: entry 41 gets 1001.
            const std::int64_t pid = i == 150 ? target.processIdentifier : 1000 + i % 40;
            WindowInfo entry{{"kCGWindowOwnerPID", pid},
                             {"kCGWindowOwnerName", "应用 " + std::to_string(pid)},
                             {"kCGWindowName", "标题 " + std::to_string(i)},
                             {"kCGWindowLayer", i < 10 ? WindowInfoValue(25) : WindowInfoValue(0)},
                             {"kCGWindowAlpha", i % 7 == 0 ? 0.0 : 1.0}};
            // The bounds mix WindowInfoNumber, double and a 64-bit integer, so reading them meets
            // each form. Every eleventh entry is only 40 wide. Entry 150 avoids all the special
            // cases: layer 0, alpha 1 and width 800.
            entry["kCGWindowBounds"] =
                WindowInfo{{"X", WindowInfoNumber{1.0 * i}},
                           {"Y", 2.0 * i},
                           {"Width", WindowInfoNumber{i % 11 == 0 ? 40.0 : 800.0}},
                           {"Height", std::int64_t{600}}};
            list.push_back(std::move(entry));
        }
        desktop->setWindowListOverride(std::move(list));
    }
};

void BM_WindowLevelSnapshotAndControllableWindow(benchmark::State& state) {
    Desktop d;
    // Made once, outside the loop, so that only the lookup through it is timed.
    const AXElement element = d.access.applicationElement(d.target.processIdentifier);
    for (auto _ : state) {
        benchmark::DoNotOptimize(d.access.windowLevelSnapshot(d.target));
        benchmark::DoNotOptimize(d.access.controllableWindow(element));
    }
}
BENCHMARK(BM_WindowLevelSnapshotAndControllableWindow);

void BM_WindowLevelSnapshot(benchmark::State& state) {
    Desktop d;
    for (auto _ : state) benchmark::DoNotOptimize(d.access.windowLevelSnapshot(d.target));
}
BENCHMARK(BM_WindowLevelSnapshot);

// The simulated list alone (copying 200 entries), to tell it apart from the reading above.
void BM_WindowListCopy(benchmark::State& state) {
    Desktop d;
    for (auto _ : state) benchmark::DoNotOptimize(d.desktop->copyWindowInfo(17));
}
BENCHMARK(BM_WindowListCopy);

}  // namespace
