// The system volume through libpulse, as the volume hot corner uses it on each wheel flush: the
// current volume read, then the new one set (default sink, device query and element checks
// included). Measured on the sound server the session uses (or the one PULSE_SERVER names, such
// as a private `pulseaudio -n --load=module-null-sink ...`); without one the benchmark says so
// and measures nothing.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

#include "platform/linux/PulseAudioVolume.h"
#include "scroll/SystemVolumeController.h"

namespace {

void BM_PulseAudioReadThenWrite(benchmark::State& state) {
    nuvek::PulseAudioVolume::Options options;
    if (const char* given = std::getenv("PULSE_SERVER")) options.server = given;
    options.timeout = std::chrono::seconds(1);
    nuvek::PulseAudioVolume audio(options);
    nuvek::SystemVolumeController controller(audio);
    const auto start = controller.currentVolume();
    if (!start) {
        state.SkipWithError("no sound server with an output (set PULSE_SERVER to one)");
        return;
    }
    double step = 1;
    for (auto _ : state) {
        const auto volume = controller.currentVolume();
        if (!volume) {
            state.SkipWithError("the volume could not be read");
            break;
        }
        if (*volume >= 99 || *volume <= 1) step = -step;
        benchmark::DoNotOptimize(controller.setVolume(*volume + step));
    }
    // The user's volume as it was.
    static_cast<void>(controller.setVolume(*start));
}
BENCHMARK(BM_PulseAudioReadThenWrite)->Unit(benchmark::kMicrosecond);

}  // namespace
