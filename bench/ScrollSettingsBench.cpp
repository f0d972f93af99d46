#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "BenchDesktop.h"
#include "BenchFolder.h"
#include "platform/PlistCodec.h"
#include "platform/linux/PlistUserDefaults.h"
#include "scroll/LegacyScrollProfile.h"
#include "scroll/ScrollEngineSettings.h"

namespace nuvek {

// The model's private start-up step, through the door the model keeps for its tests: this
// benchmark is a program of its own, without the tests' definition of it.
struct AppModelTestAccess {
    static ScrollEngineSettings loadScrollSettings(AppModel& model) {
        return model.loadScrollSettings();
    }
};

}  // namespace nuvek

namespace {

// A stored record from before any migration, read at start-up: all sixteen one-time migrations
// run and the flags and the record are written back to the real property-list defaults in a
// temporary home.
void BM_LoadScrollSettingsWithEveryMigration(benchmark::State& state) {
    using namespace nuvek;
    std::shared_ptr<PlistUserDefaults> defaults;
    bench::BenchDesktop desktop([&defaults](const Paths& paths) {
        defaults = PlistUserDefaults::open(paths, PlistUserDefaults::standardDomain);
        return defaults;
    });
    AppModel& model = desktop.model();
    const std::string json = *encodeScrollEngineSettings(ScrollEngineSettings::make(
        true, true, true, true, false, 3.4, 42, 3.0, true, 0.2, 0.16, 4.5));
    const PlistValue stored(PlistValue::Data(json.begin(), json.end()));
    // The one-time flags, as a first start with nothing stored marks them all done.
    static_cast<void>(AppModelTestAccess::loadScrollSettings(model));
    std::vector<std::string> flags;
    std::ifstream file(defaults->file(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)),
                            std::istreambuf_iterator<char>());
    if (const auto written = parsePropertyList(bytes)) {
        if (const auto* domain = written->as<PlistValue::Dictionary>()) {
            for (const auto& [key, value] : *domain) {
                if (value == PlistValue(true)) flags.push_back(key);
            }
        }
    }
    for (auto _ : state) {
        state.PauseTiming();
        for (const auto& flag : flags) defaults->remove(flag);
        defaults->set("scrollEngineSettings", stored);
        state.ResumeTiming();
        benchmark::DoNotOptimize(AppModelTestAccess::loadScrollSettings(model));
    }
    // Every migration ran: each flag is set again.
    for (const auto& flag : flags) {
        if (!defaults->boolValue(flag).valueOr(false)) state.SkipWithError(flag.c_str());
    }
    state.counters["migrations"] = static_cast<double>(flags.size());
}
BENCHMARK(BM_LoadScrollSettingsWithEveryMigration)->Unit(benchmark::kMicrosecond);

// One stored record read and written again, as every start and every settings change does.
void BM_ScrollSettingsDecodeEncode(benchmark::State& state) {
    const std::string stored = *nuvek::encodeScrollEngineSettings(nuvek::ScrollEngineSettings::make(
        true, true, true, true, false, 3.4, 42, 3.0, true, 0.2, 0.16, 4.5));
    for (auto _ : state) {
        auto settings = nuvek::decodeScrollEngineSettings(stored);
        benchmark::DoNotOptimize(nuvek::encodeScrollEngineSettings(*settings));
    }
}
BENCHMARK(BM_ScrollSettingsDecodeEncode)->Unit(benchmark::kMicrosecond);

// The outside scroll application's small preference file, in its XML (0) or binary (1) form.
void BM_LegacyScrollProfileLoad(benchmark::State& state) {
    nuvek::bench::BenchFolder home;
    const nuvek::PlistValue preferences(nuvek::PlistValue::Dictionary{{"smooth", true},
                                                                      {"speed", "3.5"},
                                                                      {"step", 40},
                                                                      {"duration", 4.2},
                                                                      {"reverse", true},
                                                                      {"hideStatusItem", false}});
    const auto format = state.range(0) == 0 ? nuvek::PlistFormat::xml : nuvek::PlistFormat::binary;
    const auto file = nuvek::LegacyScrollProfile::legacyPlistURL(home.path());
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << *nuvek::encodePropertyList(preferences, format);
    for (auto _ : state) benchmark::DoNotOptimize(nuvek::LegacyScrollProfile::load(home.path()));
}
BENCHMARK(BM_LegacyScrollProfileLoad)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
