// What a keystroke costs in the launcher's two faces, over a catalogue of 5,000 applications on
// disk (a third with their own PNG icon, 40 with hot keys) and queries typed letter by letter:
// set the query, run the one coalesced refresh (filtering included), lay out and paint offscreen
// at window size the page (up to 80 cards) and, separately, the floating launcher (up to 40
// rows). Each reports the median and p95 of a keystroke on the clock and in CPU time (goal: p95
// under 8 ms, one frame at 120 Hz), the allocations of a keystroke, and the views built per
// keystroke; FirstShow_* build and paint a face from nothing with a cold icon cache.

#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <time.h>

#include <QApplication>
#include <QImage>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "BenchDesktop.h"
#include "OffscreenBenchmarkMain.h"
#include "launcher/AppLauncherScanner.h"
#include "launcher/views/AppLauncherCard.h"
#include "launcher/views/AppLauncherPanelView.h"
#include "launcher/views/ApplicationIconSource.h"
#include "launcher/views/LauncherOverlayView.h"
#include "launcher/views/LauncherResultRow.h"
#include "launcher/views/LauncherResults.h"
#include "platform/PlistCodec.h"
#include "platform/posix/ApplicationBundleFileReader.h"
#include "platform/sim/SimUsageMetadata.h"
#include "text/TextFolding.h"
#include "ui/ModelRefresh.h"

namespace {

thread_local bool counting = false;
thread_local std::size_t allocations = 0;

}  // namespace

void* operator new(std::size_t size) {
    if (counting) ++allocations;
    if (void* memory = std::malloc(size ? size : 1)) return memory;
    throw std::bad_alloc();
}
void operator delete(void* memory) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}

namespace {

using namespace nuvek;
using Steady = std::chrono::steady_clock;

const char* const words[] = {"Blue",  "Note",   "Photo", "Studio", "Code",   "Mail",  "Music",
                             "Fire",  "Visual", "Paint", "Book",   "Reader", "Cloud", "Drive",
                             "Sheet", "Video",  "Chat",  "Map",    "Pixel",  "Sound", "Sync",
                             "Shell", "Data",   "Light", "Quick",  "Smart"};
const char* const han[] = {"微信", "音乐", "网盘", "地图", "视频", "文件", "相机", "日历",
                           "邮件", "天气", "笔记", "阅读", "翻译", "词典", "会议", "银行"};

std::string nameOf(std::size_t i) {
    const std::size_t w = sizeof(words) / sizeof(words[0]);
    const std::size_t h = sizeof(han) / sizeof(han[0]);
    if (i % 4 == 3) return std::string(han[i % h]) + han[(i / h) % h];
    return std::string(words[i % w]) + " " + words[(i / w) % w] + " " + std::to_string(i % 89);
}

// Ten Latin names of the catalogue typed letter by letter (up to six letters), each started
// afresh, and single Chinese words.
std::vector<std::string> typedQueries() {
    std::vector<std::string> queries;
    for (std::size_t i = 0; i < 40; i += 4) {
        const std::string name = nameOf(i);
        for (std::size_t length = 1; length <= 6; ++length)
            queries.push_back(name.substr(0, length));
        queries.push_back(std::string());
    }
    for (std::size_t i = 0; i < 8; ++i) queries.push_back(han[i]);
    return queries;
}

// Every typed query three times over: the first pass meets icons not read yet, and the p95 of
// a single pass (78 keystrokes) would be its fourth-worst key, at the mercy of one disturbance.
const int keystrokePasses = 3;

// 5,000 bundles on disk, their catalogue records as the scan makes them, and hot keys.
struct Catalogue {
    bench::BenchDesktop desktop;
    std::vector<std::string> names;

    Catalogue() {
        AppModel& model = desktop.model();
        const std::filesystem::path folder = model.homeFolder().parent_path() / "Applications";
        LauncherServices services;
        services.folders = ApplicationFolders::from(Paths::sandboxed(folder.parent_path()), "/");
        services.bundles = std::make_shared<ApplicationBundleFileReader>();
        services.usage = std::make_shared<SimUsageMetadata>();
        services.clock = std::make_shared<ManualClock>();
        services.runningApplications = [] { return std::vector<RunningApplication>(); };
        QImage icon(128, 128, QImage::Format_ARGB32);
        icon.fill(QColor(40, 120, 220));
        const std::filesystem::path iconFile = folder / "icon.png";
        std::filesystem::create_directories(folder);
        icon.save(QString::fromStdString(iconFile.string()));
        const TextFolding folding;
        std::vector<LauncherApp> apps;
        std::vector<ShortcutItem> rules;
        for (std::size_t i = 0; i < 5000; ++i) {
            names.push_back(nameOf(i));
            const auto bundle = folder / ("app" + std::to_string(i) + ".app");
            PlistValue::Dictionary info{
                {"CFBundleIdentifier", "com.example.app" + std::to_string(i)},
                {"CFBundleName", names.back()}};
            if (i % 3 == 0) {
                info.emplace("CFBundleIconFile", std::string("AppIcon.png"));
                std::filesystem::create_directories(bundle / "Contents" / "Resources");
                std::filesystem::copy_file(iconFile,
                                           bundle / "Contents" / "Resources" / "AppIcon.png");
            }
            std::filesystem::create_directories(bundle / "Contents");
            std::ofstream(bundle / "Contents" / "Info.plist") << xmlPropertyList(PlistValue(info));
            auto app = launcherApp(bundle, services, folding);
            if (!app) continue;
            if (i % 125 == 0) {
                ShortcutItem rule;
                rule.id = "rule-" + std::to_string(i);
                rule.name = "打开 " + app->name;
                rule.key = std::string(1, char('A' + i % 26));
                rule.modifiers = {"control", "option"};
                rule.action = ShortcutAction::openApp;
                rule.target = "bundle:" + app->bundleIdentifier;
                rule.enabled = true;
                rules.push_back(std::move(rule));
            }
            apps.push_back(std::move(*app));
        }
        model.items = std::move(rules);
        model.launcherApps = std::move(apps);
    }
};

void paint(QWidget& view) {
    // Let queued layout requests of new views run, as the event loop would before painting.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // The frame is painted whole below, not the dirty part the window asked for. Then the rest
    // of the queue goes, as at every turn of the event loop: a filtered delivery alone never
    // empties Qt's queue, and each later post would search the ever longer list.
    QCoreApplication::removePostedEvents(view.window(), QEvent::UpdateRequest);
    QCoreApplication::sendPostedEvents();
    QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
    view.render(&image);
}

// The CPU time of the whole process (Qt's painting may use a thread pool), in seconds: what a
// machine shared with other work disturbs far less than the time on the clock.
double processSeconds() {
    timespec cpu{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
    return double(cpu.tv_sec) + double(cpu.tv_nsec) / 1e9;
}

double percentile(std::vector<double> values, double share) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const auto at = static_cast<std::size_t>(share * double(values.size() - 1));
    return values[at];
}

template <class View>
void keystrokes(benchmark::State& state, Catalogue& catalogue, View& view, ModelRefresh& refresh,
                std::size_t (*built)()) {
    AppModel& model = catalogue.desktop.model();
    const auto queries = typedQueries();
    std::vector<double> milliseconds;
    std::vector<double> cpuMilliseconds;
    std::size_t allocated = 0;
    const std::size_t builtBefore = built();
    std::size_t n = 0;
    for (auto _ : state) {
        const auto start = Steady::now();
        const double cpuStart = processSeconds();
        counting = true;
        model.launcherQuery = queries[n++ % queries.size()];
        refresh.refreshNow();
        paint(view);
        counting = false;
        const double elapsed = std::chrono::duration<double>(Steady::now() - start).count();
        state.SetIterationTime(elapsed);
        milliseconds.push_back(elapsed * 1000);
        cpuMilliseconds.push_back((processSeconds() - cpuStart) * 1000);
    }
    allocated = allocations;
    allocations = 0;
    const double count = double(std::max<std::size_t>(1, milliseconds.size()));
    state.counters["median_ms"] = percentile(milliseconds, 0.5);
    state.counters["p95_ms"] = percentile(milliseconds, 0.95);
    state.counters["cpu_median_ms"] = percentile(cpuMilliseconds, 0.5);
    state.counters["cpu_p95_ms"] = percentile(cpuMilliseconds, 0.95);
    state.counters["allocs_per_key"] = double(allocated) / count;
    state.counters["views_built_per_key"] = double(built() - builtBefore) / count;
}

Catalogue& sharedCatalogue() {
    static Catalogue catalogue;
    return catalogue;
}

void BM_PageKeystroke(benchmark::State& state) {
    Catalogue& catalogue = sharedCatalogue();
    ModelRefresh refresh(catalogue.desktop.model().objectWillChange);
    AppLauncherPanelView page(catalogue.desktop.model(), refresh);
    page.resize(1084, 640);
    page.show();
    refresh.refreshNow();
    paint(page);
    keystrokes(state, catalogue, page, refresh, &AppLauncherCard::constructed);
}
BENCHMARK(BM_PageKeystroke)
    ->UseManualTime()
    ->Iterations(keystrokePasses* std::int64_t(typedQueries().size()))
    ->Unit(benchmark::kMillisecond);

void BM_OverlayKeystroke(benchmark::State& state) {
    Catalogue& catalogue = sharedCatalogue();
    ModelRefresh refresh(catalogue.desktop.model().objectWillChange);
    LauncherOverlayView overlay(
        catalogue.desktop.model(), refresh, [] {}, [](const LauncherApp&) {});
    overlay.show();
    refresh.refreshNow();
    paint(overlay);
    keystrokes(state, catalogue, overlay, refresh, &LauncherResultRow::constructed);
}
BENCHMARK(BM_OverlayKeystroke)
    ->UseManualTime()
    ->Iterations(keystrokePasses* std::int64_t(typedQueries().size()))
    ->Unit(benchmark::kMillisecond);

// The model's share of a page keystroke: the results, the card and each card's hot-key status,
// with no view at all.
void BM_ModelReadsPerKeystroke(benchmark::State& state) {
    Catalogue& catalogue = sharedCatalogue();
    AppModel& model = catalogue.desktop.model();
    const auto queries = typedQueries();
    std::size_t n = 0;
    for (auto _ : state) {
        model.launcherQuery = queries[n++ % queries.size()];
        const LauncherResults results =
            LauncherResults::read(model, AppLauncherPanelView::maximumCards);
        for (const LauncherApp& app : results.apps) {
            benchmark::DoNotOptimize(LauncherAppStatus::read(model, app));
        }
        benchmark::DoNotOptimize(model.launcherShortcutCount());
    }
}
BENCHMARK(BM_ModelReadsPerKeystroke)->Unit(benchmark::kMillisecond);

template <class Make>
void firstShow(benchmark::State& state, Make make) {
    Catalogue& catalogue = sharedCatalogue();
    catalogue.desktop.model().launcherQuery = std::string();
    for (auto _ : state) {
        ApplicationIconSource::clear();
        ModelRefresh refresh(catalogue.desktop.model().objectWillChange);
        auto view = make(catalogue.desktop.model(), refresh);
        view->show();
        paint(*view);
    }
}

void BM_FirstShow_Page(benchmark::State& state) {
    firstShow(state, [](AppModel& model, ModelRefresh& refresh) {
        auto page = std::make_unique<AppLauncherPanelView>(model, refresh);
        page->resize(1084, 640);
        return page;
    });
}
BENCHMARK(BM_FirstShow_Page)->Unit(benchmark::kMillisecond);

void BM_FirstShow_Overlay(benchmark::State& state) {
    firstShow(state, [](AppModel& model, ModelRefresh& refresh) {
        return std::make_unique<LauncherOverlayView>(
            model, refresh, [] {}, [](const LauncherApp&) {});
    });
}
BENCHMARK(BM_FirstShow_Overlay)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return nuvek::bench::runOffscreenBenchmarks(argc, argv);
}
