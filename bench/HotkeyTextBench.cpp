/*
 * Measures parsing of typed hot keys, the two ways of turning parsed ones back into text, and key
 * code lookup by name. Each iteration walks a whole table, and the item count is iterations times
 * table size, so the reported rate is per entry. The formatting benchmarks get their input from
 * the parser before timing starts, which keeps parsing out of their figures.
 */
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "rules/HotkeyText.h"

namespace {

// The typed forms users and stored rules produce, valid and not.
const std::vector<std::string> kTyped = {
    "⌃⌥⌘E",       "Caps + ⌘ + E",
    "caps cmd e", "control+option+command+E",
    "⌘ Space",    "cmd+space",
    "⌘ ,",        "⌃ ⌘ Space",
    "⌘⇧",         "hyper+K",
    "⌃ ctrl C",   "",
    "CL+⌘+F",     "cmd\u3000shift\u00A0k",
    "ctrl+f5",    "alt+opt+⌥+Left",
};

void BM_ParseHotkeyText(benchmark::State& state) {
    for (auto _ : state) {
        for (const auto& text : kTyped) benchmark::DoNotOptimize(nuvek::parseHotkeyText(text));
    }
    // Rejected texts count as items too: 1,000 passes over the 16 texts report 16,000.
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kTyped.size()));
}
BENCHMARK(BM_ParseHotkeyText);

std::vector<nuvek::ParsedHotkey> parsedCases() {
    std::vector<nuvek::ParsedHotkey> parsed;
    for (const auto& text : kTyped) {
        // A rejected text yields an empty optional and is dropped, so the result can be shorter
        // than the table.
        if (auto hotkey = nuvek::parseHotkeyText(text)) parsed.push_back(*hotkey);
    }
    return parsed;
}

// Runs `format` over every combination of the table that parses.
template <class Format>
void formatParsed(benchmark::State& state, Format format) {
    const auto parsed = parsedCases();
    for (auto _ : state) {
        for (const auto& hotkey : parsed) {
            benchmark::DoNotOptimize(format(hotkey.key, hotkey.modifiers));
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(parsed.size()));
}

void BM_DisplayHotkeyText(benchmark::State& state) {
    formatParsed(state, [](const auto& key, const auto& words) {
        return nuvek::displayHotkeyText(key, words);
    });
}
BENCHMARK(BM_DisplayHotkeyText);

void BM_HotkeySignature(benchmark::State& state) {
    formatParsed(state, [](const auto& key, const auto& words) {
        return nuvek::hotkeySignature(key, words);
    });
}
BENCHMARK(BM_HotkeySignature);

void BM_KeyCodeLookup(benchmark::State& state) {
    // The names come from the key table itself, so lookups of unknown names are not measured.
    const auto& table = nuvek::keyTable();
    for (auto _ : state) {
        for (const auto& [name, code] : table) benchmark::DoNotOptimize(nuvek::keyCode(name));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(table.size()));
}
BENCHMARK(BM_KeyCodeLookup);

}  // namespace
