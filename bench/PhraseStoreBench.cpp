// Reading and writing "phrases.json" as the model's load and save do: the whole file read and
// decoded strictly, the whole list encoded and written atomically.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "BenchFolder.h"
#include "phrases/PhraseItemJson.h"
#include "platform/FileIO.h"

namespace nuvek {
namespace {

// The same count gives the same list, so runs compare. Counting identifiers up from 100000000000
// keeps their last group at twelve digits, the usual UUID shape. Of 1000 entries, 143 are disabled
// (0, 7, 14 and so on) and 334 carry a note (0, 3, 6 and so on).
std::vector<PhraseItem> phrases(std::size_t count) {
    std::vector<PhraseItem> list;
    for (std::size_t i = 0; i < count; ++i) {
        list.push_back(PhraseItem{"5A1F3C2E-0000-4000-8000-" + std::to_string(100000000000 + i),
                                  "dz" + std::to_string(i),
                                  "通讯地址：某某路 " + std::to_string(i) + " 号\n第二行",
                                  i % 7 != 0, i % 3 == 0 ? "备注" : ""});
    }
    return list;
}

void BM_SavePhrases(benchmark::State& state) {
    bench::BenchFolder folder;
    const auto file = folder.path() / "nuvek-hotkeys" / "phrases.json";
    const auto list = phrases(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        Status status = createFolders(file.parent_path());
        // A folder error stays in the status and skips the write, so the check below reports
        // whichever step failed first. The encoding is timed too.
        if (status) status = writeFileAtomically(file, encodePhraseItems(list));
        if (!status) state.SkipWithError(status.error().description.c_str());
    }
}
BENCHMARK(BM_SavePhrases)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_LoadPhrases(benchmark::State& state) {
    bench::BenchFolder folder;
    const auto file = folder.path() / "phrases.json";
    const auto list = phrases(static_cast<std::size_t>(state.range(0)));
    // An error set before the loop keeps its body from running.
    if (!writeFileAtomically(file, encodePhraseItems(list))) state.SkipWithError("write failed");
    for (auto _ : state) {
        auto text = readWholeFile(file);
        // A failed read is turned into the decoder's result type, so the one check below covers
        // both steps.
        auto decoded = text ? decodePhraseItemsDocument(*text)
                            : Expected<std::vector<PhraseItem>>(text.error());
        // The size shows that no entry was lost on the way.
        if (!decoded || decoded->size() != list.size()) state.SkipWithError("read failed");
        benchmark::DoNotOptimize(decoded);
    }
}
BENCHMARK(BM_LoadPhrases)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace nuvek
