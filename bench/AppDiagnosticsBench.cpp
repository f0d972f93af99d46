// What one events-log call costs the calling thread: switched off (the hot-path case) and
// switched on (formatting and the hand-off to the queue; the file work is not the caller's).

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/Environment.h"
#include "platform/linux/PlistUserDefaults.h"
#include "platform/linux/SystemClock.h"
#include "shell/AppDiagnostics.h"

namespace {

using namespace nuvek;

// Takes the work and drops it, so only the caller's share is measured.
class DiscardingQueue final : public SerialQueue {
  public:
    void async(Work work) override { benchmark::DoNotOptimize(work); }
};

// A sandboxed home with the real defaults store and the process environment.
class Sandbox {
  public:
    Sandbox() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "nuvek-bench-XXXXXX").string();
        root_ = mkdtemp(pattern.data()) ? pattern : std::string();
        const Paths paths = Paths::sandboxed(root_);
        defaults_ = PlistUserDefaults::open(paths, PlistUserDefaults::standardDomain);
        AppDiagnostics::configure({.defaults = defaults_,
                                   .clock = std::make_shared<SystemClock>(),
                                   .paths = paths,
                                   .environment = processEnvironment(),
                                   .queue = std::make_shared<DiscardingQueue>()});
    }
    ~Sandbox() {
        AppDiagnostics::reset();
        std::error_code ec;
        if (!root_.empty()) std::filesystem::remove_all(root_, ec);
    }
    void setEnabled(bool enabled) { AppDiagnostics::setEnabled(enabled); }

  private:
    std::filesystem::path root_;
    std::shared_ptr<PlistUserDefaults> defaults_;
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

void BM_LogWhileOn(benchmark::State& state) {
    Sandbox sandbox;
    sandbox.setEnabled(true);
    for (auto _ : state) logTwoFields();
}
BENCHMARK(BM_LogWhileOn);

}  // namespace
