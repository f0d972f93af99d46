/*
 * Fills the launcher's list in two stages, first from the stored index and then from a scan on the
 * background queue, and answers searches from it. A scan's result returns through the main queue
 * to applyLauncherScan, which replaces index and list and lets the next scan start. Searches do
 * not read launcherApps directly but a catalogue derived from it, rebuilt when its version has
 * moved on. Calculator and web results depend on the same query, the web one only when no
 * application matches.
 */
#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <limits>

#include "AppModelInternals.h"
#include "launcher/AppLauncherScanner.h"
#include "launcher/LauncherCalculator.h"
#include "launcher/LauncherIndexFile.h"
#include "launcher/LauncherMatching.h"
#include "launcher/LauncherWebResolver.h"
#include "shell/NotificationNames.h"
#include "text/TextFolding.h"

// The launcher's state as the model keeps it: the stored catalogue and its background rescans,
// the result list of a search, the calculator and web card, and opening an application.

namespace nuvek {

namespace {

// "%.2f" whatever LC_NUMERIC the toolkit set: the status line always reads "0.50s".
std::string twoDecimals(double seconds) {
    std::array<char, 64> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), seconds,
                                      std::chars_format::fixed, 2);
    // to_chars writes no terminating null, so the text ends at result.ptr: 1.5 gives the four
    // characters "1.50".
    return std::string(buffer.data(), result.ptr);
}

double secondsBetween(Clock::WallTime start, Clock::WallTime end) {
    return std::chrono::duration<double>(end - start).count();
}

}  // namespace

LauncherServices AppModel::launcherServices() const {
    LauncherServices services;
    services.folders = applicationFolders_;
    services.bundles = env_.bundles;
    services.usage = env_.usageMetadata;
    services.clock = env_.clock;
    // Captures the workspace and not the model, because a background scan keeps these services and
    // may outlast the model.
    services.runningApplications = [workspace = env_.workspace] {
        return workspace->runningApplications();
    };
    return services;
}

void AppModel::loadLauncherIndexIfAvailable() {
    auto index = loadIndex(launcherIndexURL);
    if (!index) return;
    // Must come before the move below, which empties the local index.
    auto apps = cachedApps(*index, launcherServices(), textCollation());
    launcherIndex = std::move(index);
    // The index is kept even when it yields no applications, since shouldRefreshIndex judges by
    // it; list and status line then stay as they were.
    if (apps.empty()) return;
    const std::size_t count = apps.size();
    launcherApps = std::move(apps);
    statusMessage = "启动器已载入固定索引 " + std::to_string(count) + " 个 App。";
}

// Reads the stored index only while the list is empty, so a list already in memory is not replaced
// by an older one from disk.
void AppModel::ensureLauncherAppsReady() {
    if (launcherApps->empty()) loadLauncherIndexIfAvailable();
    if (!launcherApps->empty() && !shouldRefreshIndex(launcherIndex, launcherServices())) return;
    refreshLauncherApps(false);
}

void AppModel::refreshLauncherApps() {
    refreshLauncherApps(true);
}

void AppModel::refreshLauncherApps(bool force) {
    // One scan at a time, forced or not: a request made during a scan is dropped, not queued.
    // applyLauncherScan clears the flag.
    if (launcherScanInProgress) return;
    const LauncherServices services = launcherServices();
    if (!force && !shouldRefreshIndex(launcherIndex, services)) return;
    launcherScanInProgress = true;
    isLauncherScanning = true;
    if (!launcherApps->empty()) {
        // Stays true only for a scan that starts with no list to show; with one, the scan runs
        // quietly behind it and just the status line tells of it.
        isLauncherScanning = false;
        statusMessage = force ? "正在后台重建启动器索引..." : "正在后台更新启动器索引...";
    }
    // The work holds what the scan reads, never the model: a model released meanwhile only
    // misses the result; the index file is written all the same.
    env_.backgroundQueue->async([services, file = launcherIndexURL, queue = env_.mainQueue,
                                 weakModel = std::weak_ptr<AppModel*>(selfReference_), force] {
        // Taken once the work runs, so waiting for the background queue is not counted in the
        // reported time, while waiting for the main queue is.
        const Clock::WallTime startedAt = services.clock->now();
        std::vector<LauncherApp> scanned = scan(services);
        saveIndex(scanned, file, services);
        // The model keeps what the file really holds. If nothing can be read back, the index is
        // empty and the next staleness check asks for a scan again.
        std::optional<LauncherAppIndex> readBack = loadIndex(file);
        queue->async([weakModel, startedAt, readBack = std::move(readBack),
                      scanned = std::move(scanned), force]() mutable {
            // The lock yields the shared cell holding the model's pointer, hence the double
            // dereference; it is empty once that cell is gone.
            if (const auto model = weakModel.lock()) {
                (*model)->applyLauncherScan(startedAt, std::move(readBack), std::move(scanned),
                                            force);
            }
        });
    });
}

void AppModel::applyLauncherScan(Clock::WallTime startedAt,
                                 std::optional<LauncherAppIndex> readBack,
                                 std::vector<LauncherApp> scanned, bool forced) {
    const double elapsed = secondsBetween(startedAt, env_.clock->now());
    // Counted before scanned is moved into launcherApps.
    const std::size_t count = scanned.size();
    launcherIndex = std::move(readBack);
    launcherApps = std::move(scanned);
    isLauncherScanning = false;
    launcherScanInProgress = false;
    // The first rescan ends moments after start-up: an unreadable file or a refused listener
    // reported then would be gone before anyone read it. Every failure line says "失败".
    if (!forced && statusMessage->find("失败") != std::string::npos) return;
    statusMessage = "启动器索引已更新 " + std::to_string(count) + " 个 App，用时 " +
                    twoDecimals(elapsed) + "s。";
}

void AppModel::showLauncher() {
    launcherQuery = std::string();
    ensureLauncherAppsReady();
    if (showLauncherHandler) {
        showLauncherHandler();
    } else {
        env_.notificationCenter->post(std::string(NotificationNames::showLauncher));
    }
}

const LauncherCatalogue& AppModel::launcherCatalogue() const {
    // Every write of launcherApps counts up its version, so no writer needs a hook and a
    // keystroke compares one number, not the whole catalogue.
    if (!launcherCatalogue_ || launcherCatalogueVersion_ != launcherApps.version()) {
        launcherCatalogue_ = std::make_shared<const LauncherCatalogue>(
            makeLauncherCatalogue(*launcherApps, textFolding(), textCollation()));
        launcherCatalogueVersion_ = launcherApps.version();
    }
    // The reference holds only until a call after a later write of launcherApps replaces the
    // object, so do not keep it across such a write.
    return *launcherCatalogue_;
}

std::vector<LauncherApp> AppModel::filteredLauncherApps() const {
    return filteredLauncherApps(std::numeric_limits<std::size_t>::max());
}

std::vector<LauncherApp> AppModel::filteredLauncherApps(std::size_t limit) const {
    const LauncherCatalogue& catalogue = launcherCatalogue();
    // A query that normalizes to nothing counts as no search, even if it has characters.
    const bool searching = !textFolding().normalize(*launcherQuery).empty();
    // An empty search moves hot-keyed applications up from anywhere: it orders every position.
    std::vector<std::size_t> positions =
        filterPositions(catalogue, *launcherQuery, launcherServices(), textFolding(),
                        searching ? limit : std::numeric_limits<std::size_t>::max());
    // Must precede the cut to the limit: with a limit of 20, a hot-keyed application at position
    // 300 moves to the front and is kept.
    if (!searching) prioritizeLauncherPositions(positions, catalogue);
    if (positions.size() > limit) positions.resize(limit);
    std::vector<LauncherApp> apps;
    apps.reserve(positions.size());
    for (const std::size_t position : positions) apps.push_back(catalogue.apps[position]);
    return apps;
}

std::size_t AppModel::launcherMatchCount() const {
    return countMatches(launcherCatalogue(), *launcherQuery, textFolding());
}

bool AppModel::hasLauncherMatches() const {
    return countMatches(launcherCatalogue(), *launcherQuery, textFolding(), 1) > 0;
}

std::optional<LauncherUtilityItem> AppModel::launcherCalculatorItem() const {
    return LauncherCalculator::evaluate(*launcherQuery);
}

// A calculation wins over applications, and applications over the web.
// runLauncherUtilityIfAvailable tests in the same order, so what is shown is also what runs;
// change both together.
std::optional<LauncherUtilityItem> AppModel::launcherUtilityItem() const {
    if (auto calculation = launcherCalculatorItem()) return calculation;
    if (hasLauncherMatches()) return std::nullopt;
    return LauncherWebResolver::destination(*launcherQuery);
}

// True means the query was dealt with here; false leaves it to the caller, also when a web
// destination has no URL.
bool AppModel::runLauncherUtilityIfAvailable() {
    if (const auto calculation = launcherCalculatorItem()) {
        env_.pasteboard->clearContents();
        (void)env_.pasteboard->setString(calculation->value);
        statusMessage = "已复制计算结果：" + calculation->value;
        return true;
    }
    if (hasLauncherMatches()) return false;
    const auto destination = LauncherWebResolver::destination(*launcherQuery);
    if (!destination || !destination->url) return false;
    (void)env_.urlOpener->openURL(*destination->url);
    // Compares with the title LauncherWebResolver gives the item, so rewording that title there
    // changes which message appears here.
    statusMessage = destination->title == "打开网址" ? "已打开网址：" + destination->value
                                                     : "已搜索：" + destination->value;
    return true;
}

void AppModel::openLauncherApp(const LauncherApp& app) {
    OpenConfiguration configuration;
    configuration.activates = true;
    env_.workspace->openApplication(
        app.url(), configuration,
        [weakModel = std::weak_ptr<AppModel*>(selfReference_), queue = env_.mainQueue,
         app](const Expected<RunningApplication>& opened) {
            // The error is copied out because opened is only a reference passed to this callback,
            // while the status is set later on the main queue.
            std::optional<Error> error;
            if (!opened) error = opened.error();
            queue->async([weakModel, app, error = std::move(error)] {
                if (const auto model = weakModel.lock())
                    (*model)->finishOpenLauncherApp(app, error);
            });
        });
}

void AppModel::finishOpenLauncherApp(const LauncherApp& app, const std::optional<Error>& error) {
    if (error) {
        statusMessage = "打开失败：" + error->description;
    } else {
        statusMessage = "已打开 " + app.name + "。";
    }
}

}  // namespace nuvek
