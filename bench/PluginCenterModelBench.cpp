// The plug-in centre's model work behind two controls: the volume-step slider of the
// mouse-volume card (each change stores the scroll settings and reloads the scroll engine) and a
// keystroke in a script plug-in's name field (the rule written through its binding, selected,
// the rule file saved, and what the page's refresh reads).
#include <benchmark/benchmark.h>

#include <string>

#include "BenchDesktop.h"
#include "platform/linux/PlistUserDefaults.h"

namespace {

using namespace nuvek;

constexpr int kSliderChanges = 500;

// 500 slider changes in a row, with the volume hot corner on. Argument 0: the settings in
// memory (the model and the engine alone); 1: the real property-list file in a temporary home.
void BM_VolumeStepChanges(benchmark::State& state) {
    const bool onDisk = state.range(0) == 1;
    bench::BenchDesktop desktop([onDisk](const Paths& paths) -> std::shared_ptr<UserDefaults> {
        if (onDisk) return PlistUserDefaults::open(paths, PlistUserDefaults::standardDomain);
        return std::make_shared<MemoryUserDefaults>();
    });
    AppModel& model = desktop.model();
    model.start();
    model.setMouseVolumePluginEnabled(true);
    double step = 0.5;
    for (auto _ : state) {
        for (int i = 0; i < kSliderChanges; ++i) {
            step = step >= 6.0 ? 0.5 : step + 0.01;
            model.updateMouseVolumePluginSettings(
                [step](ScrollEngineSettings& settings) { settings.volumeStep = step; });
        }
    }
    if (model.scrollSettings->volumeStep != step) state.SkipWithError("the step was not stored");
    state.counters["per_change"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kSliderChanges,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_VolumeStepChanges)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

ShortcutItem pluginRule(int i) {
    ShortcutItem item;
    item.id = "rule-" + std::to_string(i);
    item.name = "插件 " + std::to_string(i);
    item.scope = i % 4 == 0 ? "插件" : "全部应用";
    item.key = "K";
    item.modifiers = {"control", "option"};
    item.action = ShortcutAction::runShell;
    item.target = i % 4 == 0 ? "plugin:tool-" + std::to_string(i) + ".sh" : "echo " + item.name;
    item.enabled = true;
    item.note = "说明";
    return item;
}

// One keystroke in a name field with 200 rules: the binding's write, the selection, the save of
// "shortcuts.json", then what the page re-reads (the plug-in list and the header count).
void BM_PluginNameKeystroke(benchmark::State& state) {
    bench::BenchDesktop desktop;
    AppModel& model = desktop.model();
    std::vector<ShortcutItem> rules;
    for (int i = 0; i < 200; ++i) rules.push_back(pluginRule(i));
    model.items = rules;
    const std::string id = "rule-100";
    auto binding = model.bindingForItem(id);
    if (!binding) {
        state.SkipWithError("no rule to edit");
        return;
    }
    std::string name = "插件";
    for (auto _ : state) {
        name = name.size() > 60 ? "插件" : name + "a";
        ShortcutItem item = binding->get();
        item.name = name;
        binding->set(item);
        model.selectedID = id;
        if (!model.saveOnly()) state.SkipWithError("the save failed");
        benchmark::DoNotOptimize(model.pluginItems());
        benchmark::DoNotOptimize(model.pluginCenterItemCount());
    }
}
BENCHMARK(BM_PluginNameKeystroke)->Unit(benchmark::kMicrosecond);

}  // namespace
