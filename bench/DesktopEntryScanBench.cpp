// The launcher's scan of an X11 desktop's installed applications: 2,000 desktop entries on
// disk (warm cache), read through the desktop-entry reader exactly as the program reads them.
// Budget: 150 ms. Each entry looks like a distribution's: thirty translations of Name and
// Comment, keywords, categories, MIME types; one in four has a Chinese name; a hundred lie in
// the user's data home, the rest in two data folders, a tenth of them in subfolders.
// DesktopEntryScan_N shows how the cost grows; CatalogueRefresh_Warm is the workspace's own
// reading of the same entries (matching running processes, finding an entry by id).

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "LauncherBenchFixtures.h"
#include "launcher/AppLauncherScanner.h"
#include "platform/FileIO.h"
#include "platform/sim/ManualClock.h"
#include "platform/sim/SimUsageMetadata.h"
#include "platform/x11/DesktopEntryBundleReader.h"
#include "platform/x11/DesktopEntryCatalogue.h"

namespace {

using namespace nuvek;
using namespace nuvek::bench;

constexpr const char* languages[] = {"ar", "bg", "ca",    "cs", "da", "de", "el", "es", "et", "fi",
                                     "fr", "he", "hu",    "id", "it", "ja", "ko", "lt", "nb", "nl",
                                     "pl", "pt", "pt_BR", "ro", "ru", "sk", "sv", "tr", "uk", "vi"};

std::string entryText(const std::string& name, bool chinese, std::size_t i) {
    std::string text = "[Desktop Entry]\nType=Application\nVersion=1.0\n";
    text += "Name=" + (chinese ? "App " + std::to_string(i) : name) + "\n";
    if (chinese) text += "Name[zh_CN]=" + name + "\n";
    for (const char* language : languages) {
        text += std::string("Name[") + language + "]=" + name + " " + language + "\n";
    }
    text += "Comment=Does something useful with your files\n";
    for (const char* language : languages) {
        text += std::string("Comment[") + language + "]=Translated comment " + language + "\n";
    }
    text += "Keywords=edit;write;text;\nCategories=Utility;TextEditor;GTK;\n";
    text += "MimeType=text/plain;text/x-c;application/x-shellscript;\n";
    text += "Exec=true %F\nIcon=app-" + std::to_string(i) + "\nTerminal=false\n";
    text += "StartupNotify=true\nStartupWMClass=App" + std::to_string(i) + "\n";
    return text;
}

class DiskDesktopEntries {
  public:
    explicit DiskDesktopEntries(std::size_t n) {
        const auto names = applicationNames(n);
        context_.folders = {folder_.path() / "home/.local/share/applications",
                            folder_.path() / "usr/local/share/applications",
                            folder_.path() / "usr/share/applications"};
        context_.languages = {"zh_CN"};
        context_.currentDesktops = {"GNOME"};
        for (std::size_t i = 0; i < n; ++i) {
            auto parent = context_.folders[i < 100 ? 0 : 1 + i % 2];
            if (i % 10 == 5) parent /= "vendor" + std::to_string(i % 7);
            (void)writeFileAtomically(parent / ("org.example.App" + std::to_string(i) + ".desktop"),
                                      entryText(names[i], i % 4 == 3, i));
        }
        services_.folders = ApplicationFolders::from(Paths::sandboxed(folder_.path()),
                                                     folder_.path() / "root", context_.folders);
        services_.bundles = std::make_shared<DesktopEntryBundleReader>(context_, nullptr);
        services_.usage = std::make_shared<SimUsageMetadata>();
        services_.clock = std::make_shared<ManualClock>();
        services_.runningApplications = [] { return std::vector<RunningApplication>{}; };
    }
    const LauncherServices& services() const { return services_; }
    const DesktopEntryContext& context() const { return context_; }

  private:
    BenchFolder folder_;
    DesktopEntryContext context_;
    LauncherServices services_;
};

void DesktopEntryScan_Warm(benchmark::State& state) {
    measureWarmScan<DiskDesktopEntries>(state, 2000);
}
BENCHMARK(DesktopEntryScan_Warm)->Unit(benchmark::kMillisecond);

void DesktopEntryScan_N(benchmark::State& state) {
    measureScanAtRange<DiskDesktopEntries>(state);
}
BENCHMARK(DesktopEntryScan_N)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);

void CatalogueRefresh_Warm(benchmark::State& state) {
    const DiskDesktopEntries disk(2000);
    std::size_t found = 0;
    for (auto _ : state) {
        // A fresh catalogue reads every entry again.
        const DesktopEntryCatalogue catalogue(disk.context(), DesktopEntryLauncher());
        found = catalogue.entries().size();
    }
    state.counters["entries"] = static_cast<double>(found);
}
BENCHMARK(CatalogueRefresh_Warm)->Unit(benchmark::kMillisecond);

}  // namespace
