// What the plug-in centre costs: building its page with 50 script plug-ins (the five cards, the
// batches, the list and the cards in view; then with every card built as well), and one
// keystroke in a card's name field with 200 plug-in rules (the edit, the save of the rule file
// and the refresh that follows). "cards_built" counts the cards a page built, and for the
// keystrokes the cards built while typing: none, since cards are kept by rule id.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include <memory>
#include <string>
#include <vector>

#include "BenchDesktop.h"
#include "OffscreenBenchmarkMain.h"
#include "platform/sim/SimAlerts.h"
#include "plugins/views/OneClickOptimizePanelView.h"
#include "plugins/views/PluginCenterView.h"
#include "plugins/views/PluginToolCard.h"
#include "ui/ModelRefresh.h"
#include "ui/controls/InlineTextField.h"

namespace {

using namespace nuvek;

void addPlugins(AppModel& model, int count) {
    std::vector<ShortcutItem> rules;
    for (int i = 0; i < count; ++i) {
        ShortcutItem rule;
        rule.id = "plugin-" + std::to_string(i);
        rule.name = "脚本插件 " + std::to_string(i);
        rule.scope = "插件";
        rule.key = "N";
        rule.modifiers = {"control", "option"};
        rule.action = ShortcutAction::runShell;
        rule.target = "plugin:tool-" + std::to_string(i) + ".sh";
        rule.enabled = i % 2 == 0;
        rule.note = "说明";
        rules.push_back(std::move(rule));
    }
    model.items = std::move(rules);
}

// With `allCards` every card is built too, as if the whole column were in view at once.
void buildPage(benchmark::State& state, bool allCards) {
    bench::BenchDesktop desktop;
    addPlugins(desktop.model(), 50);
    ModelRefresh refresh(desktop.model().objectWillChange);
    auto alerts = std::make_shared<SimAlerts>();
    std::size_t cards = 0;
    for (auto _ : state) {
        auto page = std::make_unique<OneClickOptimizePanelView>(desktop.model(), refresh, alerts);
        page->resize(1100, 760);
        page->show();
        if (allCards) page->pluginList()->buildAllCards();
        // The first paint, and the cards it brings into view.
        QApplication::processEvents();
        QApplication::processEvents();
        cards = page->pluginList()->cardsBuilt();
        benchmark::DoNotOptimize(cards);
    }
    state.counters["cards_built"] = static_cast<double>(cards);
}

void BM_BuildPluginCenterPage(benchmark::State& state) {
    buildPage(state, false);
}
BENCHMARK(BM_BuildPluginCenterPage)->Unit(benchmark::kMillisecond);

void BM_BuildPluginCenterPageWithEveryCard(benchmark::State& state) {
    buildPage(state, true);
}
BENCHMARK(BM_BuildPluginCenterPageWithEveryCard)->Unit(benchmark::kMillisecond);

void BM_NameKeystroke(benchmark::State& state) {
    bench::BenchDesktop desktop;
    addPlugins(desktop.model(), 200);
    ModelRefresh refresh(desktop.model().objectWillChange);
    PluginCenterView list(desktop.model(), refresh, /*embedded=*/false);
    list.resize(1100, 760);
    list.show();
    QApplication::processEvents();
    QApplication::processEvents();
    PluginToolCard* card = list.card("plugin-0");
    if (card == nullptr) {
        state.SkipWithError("the first card was not built");
        return;
    }
    QLineEdit* field = card->nameField();
    const std::size_t built = list.cardsBuilt();
    int n = 0;
    for (auto _ : state) {
        // Type a letter, then take it back, so the name stays short.
        const bool erase = n++ % 2 == 1;
        QKeyEvent press(QEvent::KeyPress, erase ? Qt::Key_Backspace : Qt::Key_A, Qt::NoModifier,
                        erase ? QString() : QStringLiteral("a"));
        QApplication::sendEvent(field, &press);
        refresh.refreshNow();
    }
    state.counters["cards_built"] = static_cast<double>(list.cardsBuilt() - built);
}
BENCHMARK(BM_NameKeystroke)->Unit(benchmark::kMicrosecond);

// The keystroke's save alone (the rule file written atomically, synced to the disk): the rest
// of a keystroke is the views' share.
void BM_SaveRules(benchmark::State& state) {
    bench::BenchDesktop desktop;
    addPlugins(desktop.model(), 200);
    for (auto _ : state) benchmark::DoNotOptimize(desktop.model().saveOnly());
}
BENCHMARK(BM_SaveRules)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return nuvek::bench::runOffscreenBenchmarks(argc, argv);
}
