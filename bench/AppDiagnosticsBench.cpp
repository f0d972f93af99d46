// What one events-log call costs the calling thread, switched off (the hot-path case) and switched
// on with the real writer behind it (formatting and the hand-off; the writer thread appends to the
// real file meanwhile); and how long a writer queue takes to get a press's lines into the file.

#include <benchmark/benchmark.h>

#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <thread>

#include "BenchFolder.h"
#include "platform/Environment.h"
#include "platform/linux/PlistUserDefaults.h"
#include "platform/linux/SystemClock.h"
#include "platform/linux/ThreadSerialQueue.h"
#include "shell/AppDiagnostics.h"

namespace {

using namespace nuvek;

// A sandboxed home with the real defaults store and the process environment. Lines go to the
// facility's own writer, as in the program, or to a writer queue handed in (one job per line).
class Sandbox {
  public:
    explicit Sandbox(std::shared_ptr<ThreadSerialQueue> queue = nullptr)
        : queue_(std::move(queue)) {
        const Paths paths = Paths::sandboxed(folder_.path());
        defaults_ = PlistUserDefaults::open(paths, PlistUserDefaults::standardDomain);
        AppDiagnostics::configure({.defaults = defaults_,
                                   .clock = std::make_shared<SystemClock>(),
                                   .paths = paths,
                                   .environment = processEnvironment(),
                                   .queue = queue_});
    }
    ~Sandbox() {
        if (queue_) waitUntilWritten();
        AppDiagnostics::reset();  // waits for the facility's own writer
    }
    void setEnabled(bool enabled) { AppDiagnostics::setEnabled(enabled); }
    // With a queue handed in: returns once it has run every write handed to it so far.
    void waitUntilWritten() {
        std::promise<void> written;
        queue_->async([&written] { written.set_value(); });
        written.get_future().wait();
    }

  private:
    bench::BenchFolder folder_;
    std::shared_ptr<PlistUserDefaults> defaults_;
    std::shared_ptr<ThreadSerialQueue> queue_;
};

void logTwoFields() {
    AppDiagnostics::log("scroll_event_received", {{"deltaY", "-12"}, {"phase", "changed"}});
}

void BM_LogWhileOff(benchmark::State& state) {
    Sandbox sandbox;
    sandbox.setEnabled(false);
    for (auto _ : state) logTwoFields();
}
BENCHMARK(BM_LogWhileOff);

// Lines back to back: the writer is busy all the time and the caller's share is what is timed.
void BM_LogWhileOn(benchmark::State& state) {
    Sandbox sandbox;
    sandbox.setEnabled(true);
    for (auto _ : state) logTwoFields();
}
BENCHMARK(BM_LogWhileOn)->Iterations(100000);

// One line at a time, 20 ms apart, as presses come, so that the writer waits long between
// them: the caller's share, for an ordinary line (which wakes the writer) and a hot-path one.
// A thread back from sleep runs slower for a while: the same calls with the log off show how
// much of the time is that.
void logNowAndThen(benchmark::State& state, bool on, bool hotPath) {
    Sandbox sandbox;
    sandbox.setEnabled(on);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (hotPath) {
            AppDiagnostics::logOnHotPath("hotkey_trigger",
                                         {{"action", "showPanel"}, {"item", "面板"}});
        } else {
            AppDiagnostics::log("hotkey_trigger", {{"action", "showPanel"}, {"item", "面板"}});
        }
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}
BENCHMARK_CAPTURE(logNowAndThen, off, false, false)->UseManualTime()->Iterations(300);
BENCHMARK_CAPTURE(logNowAndThen, ordinary, true, false)->UseManualTime()->Iterations(300);
BENCHMARK_CAPTURE(logNowAndThen, hotPath, true, true)->UseManualTime()->Iterations(300);

// The three lines of a hot-key press handed to a writer queue one by one, then waiting until the
// queue has appended them: the writer's file work and the wake-ups.
void BM_PressLinesWritten(benchmark::State& state) {
    Sandbox sandbox(std::make_shared<ThreadSerialQueue>(std::string(AppDiagnostics::queueLabel)));
    sandbox.setEnabled(true);
    for (auto _ : state) {
        AppDiagnostics::log("hotkey_carbon_match", {{"item", "面板"}, {"key", "⌥ + ⌘ + E"}});
        AppDiagnostics::log("hotkey_trigger", {{"action", "showPanel"}, {"item", "面板"}});
        AppDiagnostics::log("perform_start",
                            {{"action", "showPanel"}, {"item", "面板"}, {"target", ""}});
        sandbox.waitUntilWritten();
    }
}
BENCHMARK(BM_PressLinesWritten)->Unit(benchmark::kMicrosecond);

}  // namespace
