// Key press to the start of the rule's action on a real X server (a private Xvfb): XTest presses
// the combination, the server hands it to the model's X11 hot keys (a grab) or, for a
// combination another client holds, to its X11 listener (XInput 2 raw events on the tap's own
// thread); the model runs on a real main queue on a thread of its own, served as the program's
// Qt event loop serves it (the X connection's descriptor wakes the main queue). p50 and p99 over
// 1,000 presses, in microseconds, X round trips included. Then the listener's own cost per key
// event: turning a raw key into the InputEvent the engines read.

#include <benchmark/benchmark.h>

#include <poll.h>
#include <xcb/xtest.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "AppModel.h"
#include "BenchFolder.h"
#include "PressLatencySupport.h"
#include "platform/linux/LocalNotificationCenter.h"
#include "platform/linux/PlistUserDefaults.h"
#include "platform/linux/RunLoopMainQueue.h"
#include "platform/linux/SystemClock.h"
#include "platform/linux/SystemThreadFactory.h"
#include "platform/posix/ApplicationBundleFileReader.h"
#include "platform/sim/SequentialUuidSource.h"
#include "platform/sim/SimAccessibility.h"
#include "platform/sim/SimPasteboard.h"
#include "platform/sim/SimUrlOpener.h"
#include "platform/sim/SimWorkspace.h"
#include "platform/x11/X11EventTapFactory.h"
#include "platform/x11/X11HotKeyCenter.h"
#include "platform/x11/X11KeyStream.h"
#include "platform/x11/X11KeySymbols.h"
#include "platform/x11/X11Keymap.h"
#include "shell/AppDiagnostics.h"
#include "support/x11/XvfbServer.h"

namespace nuvek {
namespace {

using bench::percentile;
using bench::SkippingClock;

using Steady = std::chrono::steady_clock;

ShortcutItem panelRule(std::string id, std::string key) {
    ShortcutItem item;
    item.id = id;
    item.name = "面板 " + id;
    item.key = std::move(key);
    item.modifiers = {"control", "option", "shift"};
    item.action = ShortcutAction::showPanel;
    item.enabled = true;
    return item;
}

// The model with X11 keys on a private server, its main queue on a thread of its own.
class X11Desk {
  public:
    explicit X11Desk(const std::string& display) : user_(XcbConnection::open(display)) {
        // Another client holds ⌃⌥⇧J: that rule is served by the listener.
        holder_ = XcbConnection::open(display);
        X11Keymap keymap(user_->get());
        k_ = keymap.keycodes(XKB_KEY_k).front();
        j_ = keymap.keycodes(XKB_KEY_j).front();
        modifiers_ = {keymap.keycodes(XKB_KEY_Control_L).front(),
                      keymap.keycodes(XKB_KEY_Alt_L).front(),
                      keymap.keycodes(XKB_KEY_Shift_L).front()};
        xcb_grab_key(holder_->get(), 1, holder_->root(),
                     x11mod::control | x11mod::mod1 | x11mod::shift, j_, XCB_GRAB_MODE_ASYNC,
                     XCB_GRAB_MODE_ASYNC);
        holder_->sync();

        const Paths paths = Paths::sandboxed(folder_.path());
        auto defaults = bench::configureProgramEventsLog(paths, clock_, false);
        hotKeys_ = X11HotKeyCenter::connect(display, *queue_);
        AppModelEnvironment env;
        env.clock = clock_;
        env.mainQueue = queue_;
        env.paths = paths;
        env.systemRoot = folder_.path() / "root";
        env.mainBundlePath = folder_.path() / "Applications" / "云杉工坊.app";
        env.defaults = defaults;
        env.uuids = std::make_shared<SequentialUuidSource>();
        env.workspace = std::make_shared<SimWorkspace>();
        env.bundles = std::make_shared<ApplicationBundleFileReader>();
        env.accessibility = std::make_shared<SimAccessibility>(true);
        env.hotKeyCenter = hotKeys_;
        env.eventTapFactory = std::make_shared<X11EventTapFactory>(display, nullptr);
        env.threads = std::make_shared<SystemThreadFactory>();
        env.notificationCenter = std::make_shared<LocalNotificationCenter>();
        env.distributedNotificationCenter = std::make_shared<LocalNotificationCenter>();
        env.urlOpener = std::make_shared<SimUrlOpener>();
        env.pasteboard = std::make_shared<SimPasteboard>();
        model_ = std::make_unique<AppModel>(std::move(env));
        model_->items = std::vector<ShortcutItem>{panelRule("grab", "K"), panelRule("tap", "J")};
        model_->showWindowHandler = [this] {
            performedAt_.store(Steady::now().time_since_epoch().count());
            performedAt_.notify_one();
        };
        model_->createHotkeyManager();
        model_->reloadHotkeys();
        mainThread_ = std::thread([this] { queue_->run(); });
        // The program's Qt event loop: the descriptor wakes the main queue, which reads.
        watcher_ = std::thread([this] { watch(); });
    }
    ~X11Desk() {
        stopping_ = true;
        watcher_.join();
        queue_->quit();
        mainThread_.join();
        model_.reset();
        hotKeys_.reset();
        AppDiagnostics::reset();
    }

    // Presses the combination through XTest; the time until the rule's action started.
    Steady::duration press(bool grabbed) {
        clock_->skipSecond();
        performedAt_.store(0);
        const auto pressedAt = Steady::now();
        const xcb_keycode_t key = grabbed ? k_ : j_;
        for (const xcb_keycode_t m : modifiers_) fake(XCB_KEY_PRESS, m);
        fake(XCB_KEY_PRESS, key);
        fake(XCB_KEY_RELEASE, key);
        for (const xcb_keycode_t m : modifiers_) fake(XCB_KEY_RELEASE, m);
        xcb_flush(user_->get());
        performedAt_.wait(0);
        return Steady::duration(performedAt_.load()) - pressedAt.time_since_epoch();
    }

  private:
    void fake(std::uint8_t type, xcb_keycode_t code) {
        xcb_test_fake_input(user_->get(), type, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    }
    void watch() {
        while (!stopping_) {
            pollfd readable{hotKeys_->fileDescriptor(), POLLIN, 0};
            if (::poll(&readable, 1, 50) <= 0) continue;
            std::atomic<bool> served = false;
            queue_->async([&] {
                hotKeys_->dispatchEvents();
                served = true;
                served.notify_one();
            });
            served.wait(false);
        }
    }

    bench::BenchFolder folder_;
    std::unique_ptr<XcbConnection> user_;
    std::unique_ptr<XcbConnection> holder_;
    xcb_keycode_t k_ = 0, j_ = 0;
    std::vector<xcb_keycode_t> modifiers_;
    std::shared_ptr<SkippingClock> clock_ = std::make_shared<SkippingClock>();
    std::shared_ptr<RunLoopMainQueue> queue_ = std::make_shared<RunLoopMainQueue>(*clock_);
    std::shared_ptr<X11HotKeyCenter> hotKeys_;
    std::unique_ptr<AppModel> model_;
    std::atomic<Steady::rep> performedAt_{0};
    std::atomic<bool> stopping_ = false;
    std::thread mainThread_;
    std::thread watcher_;
};

void pressLatency(benchmark::State& state, bool grabbed) {
    test::XvfbServer server;
    if (!server.running()) {
        state.SkipWithError(server.skipReason().c_str());
        return;
    }
    X11Desk desk(server.displayName());
    std::vector<double> micros;
    micros.reserve(static_cast<std::size_t>(state.max_iterations));
    for (auto _ : state) {
        const double seconds = std::chrono::duration<double>(desk.press(grabbed)).count();
        state.SetIterationTime(seconds);
        micros.push_back(seconds * 1e6);
        // As a hand would: the queues and the server settle between presses.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    state.counters["p50_us"] = percentile(micros, 0.50);
    state.counters["p99_us"] = percentile(micros, 0.99);
}

// The listener's per-event work beside the engine's: a raw key press and release of "k" with
// Control held, turned into InputEvents (key code, flags, typed text).
void listenerConversion(benchmark::State& state) {
    test::XvfbServer server;
    if (!server.running()) {
        state.SkipWithError(server.skipReason().c_str());
        return;
    }
    auto stream = X11KeyStream::open(server.displayName());
    const auto user = XcbConnection::open(server.displayName());
    const X11Keymap keymap(user->get());
    const xcb_keycode_t control = keymap.keycodes(XKB_KEY_Control_L).front();
    const xcb_keycode_t k = keymap.keycodes(XKB_KEY_k).front();
    static_cast<void>(stream->convert(control, true));
    for (auto _ : state) {
        benchmark::DoNotOptimize(stream->convert(k, true));
        benchmark::DoNotOptimize(stream->convert(k, false));
    }
    state.SetItemsProcessed(state.iterations() * 2);
}

const bool registered = [] {
    benchmark::RegisterBenchmark("x11PressLatency/Grab", pressLatency, true)
        ->UseManualTime()
        ->Iterations(1000)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("x11PressLatency/TapFallback", pressLatency, false)
        ->UseManualTime()
        ->Iterations(1000)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("x11ListenerConversion", listenerConversion)
        ->Unit(benchmark::kNanosecond);
    return true;
}();

}  // namespace
}  // namespace nuvek
