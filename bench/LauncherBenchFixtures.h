#pragma once

// The launcher's fixture catalogues shared by its benchmarks: realistic names, in memory or as
// bundles on disk.

#include <benchmark/benchmark.h>

#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "BenchFolder.h"
#include "launcher/AppLauncherScanner.h"
#include "launcher/LauncherServices.h"
#include "platform/FileIO.h"
#include "platform/PlistCodec.h"
#include "platform/posix/ApplicationBundleFileReader.h"
#include "platform/sim/ManualClock.h"
#include "platform/sim/SimUsageMetadata.h"
#include "text/TextFolding.h"

namespace nuvek::bench {

inline const std::vector<std::string> latinWords{
    "Blue",     "Note",   "Editor", "Photo",  "Studio",  "Code",   "Mail",     "Music",
    "Terminal", "Fire",   "Fox",    "Visual", "Paint",   "Sketch", "Book",     "Reader",
    "Cloud",    "Drive",  "Office", "Word",   "Sheet",   "Slide",  "Video",    "Player",
    "Chat",     "Team",   "Zoom",   "Map",    "Weather", "Clock",  "Calendar", "Notes",
    "Pixel",    "Vector", "Sound",  "Record", "Backup",  "Sync",   "Shell",    "Git",
    "Data",     "Base",   "Light",  "Dark",   "Quick",   "Smart",  "Pro",      "Lite"};
// Common characters of application names.
inline const std::vector<std::string> hanCharacters{
    "微", "信", "音", "乐", "网", "易", "云", "盘", "百", "度", "地", "图", "视", "频", "播",
    "放", "器", "文", "件", "管", "理", "相", "机", "照", "片", "日", "历", "邮", "件", "天",
    "气", "计", "算", "笔", "记", "阅", "读", "翻", "译", "词", "典", "输", "入", "法", "钉",
    "钉", "飞", "书", "腾", "讯", "会", "议", "淘", "宝", "京", "东", "支", "付", "银", "行"};

// An application bundle that exists only in memory: the filter and index benchmarks measure
// matching and JSON, not the disk.
class MemoryBundles final : public ApplicationBundleReader {
  public:
    std::map<std::filesystem::path, ApplicationBundle> bundles;
    std::optional<ApplicationBundle> read(const std::filesystem::path& url) const override {
        auto found = bundles.find(url);
        if (found == bundles.end()) return std::nullopt;
        return found->second;
    }
};

// n names, three in four Latin (two or three words), one in four Chinese (two to four
// characters); a number keeps the Latin ones apart as real catalogues do.
inline std::vector<std::string> applicationNames(std::size_t n) {
    std::mt19937 random(20261217);
    std::vector<std::string> names;
    for (std::size_t i = 0; i < n; ++i) {
        std::string name;
        if (i % 4 == 3) {
            const std::size_t length = 2 + random() % 3;
            for (std::size_t k = 0; k < length; ++k)
                name += hanCharacters[random() % hanCharacters.size()];
        } else {
            const std::size_t words = 2 + random() % 2;
            for (std::size_t k = 0; k < words; ++k) {
                if (k) name += ' ';
                name += latinWords[random() % latinWords.size()];
            }
            if (i % 3 == 0) name += " " + std::to_string(i % 97);
        }
        names.push_back(std::move(name));
    }
    return names;
}

struct Catalogue {
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    std::shared_ptr<MemoryBundles> bundles = std::make_shared<MemoryBundles>();
    LauncherServices services;
    std::vector<std::string> names;
    std::vector<LauncherApp> apps;

    explicit Catalogue(std::size_t n) : names(applicationNames(n)) {
        services.folders = ApplicationFolders::from(Paths::sandboxed("/bench"), "/");
        services.bundles = bundles;
        services.usage = std::make_shared<SimUsageMetadata>();
        services.clock = clock;
        services.runningApplications = [] {
            std::vector<RunningApplication> running(12);
            for (std::size_t i = 0; i < running.size(); ++i) {
                running[i].bundleIdentifier = "com.example.app" + std::to_string(i * 7);
            }
            return running;
        };
        const TextFolding folding;
        for (std::size_t i = 0; i < n; ++i) {
            const auto url = services.folders.applications / ("app" + std::to_string(i) + ".app");
            ApplicationBundle bundle{url,
                                     {{"CFBundleIdentifier", "com.example.app" + std::to_string(i)},
                                      {"CFBundleName", names[i]}},
                                     {}};
            bundles->bundles.emplace(url, std::move(bundle));
            auto app = launcherApp(url, services, folding);
            app->useCount = static_cast<std::int64_t>(i % 50);
            apps.push_back(std::move(*app));
        }
    }
};

// n bundles on disk, in the shared Applications folder and twenty subfolders of it, each a
// folder with Contents/Info.plist (XML) and, for one in four, a Chinese InfoPlist.strings.
class DiskApplications {
  public:
    explicit DiskApplications(std::size_t n) {
        const auto names = applicationNames(n);
        services_.folders =
            ApplicationFolders::from(Paths::sandboxed(folder_.path()), folder_.path() / "root");
        services_.bundles =
            std::make_shared<ApplicationBundleFileReader>(std::vector<std::string>{"zh_CN"});
        services_.usage = std::make_shared<SimUsageMetadata>();
        services_.clock = std::make_shared<ManualClock>();
        services_.runningApplications = [] { return std::vector<RunningApplication>{}; };
        for (std::size_t i = 0; i < n; ++i) {
            auto parent = services_.folders.applications;
            if (i % 3 == 1) parent /= "Group " + std::to_string(i % 20);
            const auto url = parent / ("App" + std::to_string(i) + ".app");
            const bool chinese = i % 4 == 3;
            PlistValue::Dictionary info{
                {"CFBundleIdentifier", "com.example.app" + std::to_string(i)},
                {"CFBundleName", chinese ? "App" + std::to_string(i) : names[i]},
                {"CFBundleShortVersionString", "1.0"},
                {"CFBundleDevelopmentRegion", "en"}};
            if (!writeFileAtomically(url / "Contents" / "Info.plist",
                                     xmlPropertyList(PlistValue(info)))) {
                continue;
            }
            if (chinese) {
                (void)writeFileAtomically(
                    url / "Contents" / "Resources" / "zh_CN.lproj" / "InfoPlist.strings",
                    "\"CFBundleDisplayName\" = \"" + names[i] + "\";\n");
            }
        }
    }
    const LauncherServices& services() const { return services_; }
    // The sandboxed home and system root hold the bundles.
    const std::filesystem::path& root() const { return folder_.path(); }

  private:
    BenchFolder folder_;
    LauncherServices services_;
};

// Scans of applications on disk; `Disk` is a fixture made from a count with services(). The
// warm scan runs once untimed first, so the page cache holds the folders, and reports how many
// applications it found.
template <class Disk>
void measureWarmScan(benchmark::State& state, std::size_t count) {
    const Disk disk(count);
    benchmark::DoNotOptimize(scan(disk.services()));
    std::size_t found = 0;
    for (auto _ : state) {
        auto apps = scan(disk.services());
        found = apps.size();
        benchmark::DoNotOptimize(apps);
    }
    state.counters["apps"] = static_cast<double>(found);
}

// The same at the size the benchmark's range names.
template <class Disk>
void measureScanAtRange(benchmark::State& state) {
    const Disk disk(static_cast<std::size_t>(state.range(0)));
    benchmark::DoNotOptimize(scan(disk.services()));
    for (auto _ : state) benchmark::DoNotOptimize(scan(disk.services()));
}

}  // namespace nuvek::bench
