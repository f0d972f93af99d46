/*
 * Times turning a thousand shortcut rules into JSON text, reading them back, and both in one step.
 * The benchmarks share one rule builder, which runs before the timed loops, so its cost stays out
 * of the results.
 */
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/sim/SequentialUuidSource.h"
#include "rules/DefaultShortcuts.h"
#include "rules/ShortcutItemJson.h"

namespace {

// 1,000 rules made of the built-in ones, as a large rule file would hold.
std::vector<nuvek::ShortcutItem> thousandRules() {
    nuvek::SequentialUuidSource ids;
    std::vector<nuvek::ShortcutItem> rules;
    while (rules.size() < 1000) {
        for (auto& rule : nuvek::defaultShortcuts(ids, "/home/用户")) {
            // The outer test runs only between batches, so this one cuts the last batch at exactly
            // 1000: with 30 rules a batch, the 34th would add 10.
            if (rules.size() < 1000) rules.push_back(std::move(rule));
        }
    }
    return rules;
}

void BM_EncodeRules(benchmark::State& state) {
    const auto rules = thousandRules();
    for (auto _ : state) benchmark::DoNotOptimize(nuvek::encodeShortcutItems(rules));
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(rules.size()));
}
BENCHMARK(BM_EncodeRules)->Unit(benchmark::kMillisecond);

void BM_DecodeRules(benchmark::State& state) {
    // Encoded once, untimed; its length also gives the bytes per iteration.
    const std::string text = nuvek::encodeShortcutItems(thousandRules());
    for (auto _ : state) benchmark::DoNotOptimize(nuvek::decodeShortcutItemsDocument(text));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_DecodeRules)->Unit(benchmark::kMillisecond);

void BM_RoundTripRules(benchmark::State& state) {
    const auto rules = thousandRules();
    for (auto _ : state) {
        auto decoded = nuvek::decodeShortcutItemsDocument(nuvek::encodeShortcutItems(rules));
        // An empty result must be caught before size() is read. Only the count is compared, so
        // altered fields would pass.
        if (!decoded || decoded->size() != rules.size()) state.SkipWithError("round trip failed");
        benchmark::DoNotOptimize(decoded);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(rules.size()));
}
BENCHMARK(BM_RoundTripRules)->Unit(benchmark::kMillisecond);

}  // namespace
