/*
 * Runs scan on a worker thread while the main thread filters a hand-made catalogue of the same
 * forty applications, with both sides using one shared set of services. The main thread also
 * replaces the running list meanwhile, so reads and a write overlap. The scan's result is checked
 * after the worker has been joined.
 */
#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "launcher/AppLauncherScanner.h"
#include "launcher/LauncherMatching.h"
#include "support/launcher/LauncherFixture.h"

namespace nuvek::test {
namespace {

// The program rescans on a background queue while the launcher keeps filtering on the main
// thread: both read the same services (clock, usage table, running list) at once.
class LauncherCatalogueThreads : public LauncherFixture {};

TEST_F(LauncherCatalogueThreads, AScanOnAWorkerWhileTheMainThreadFilters) {
    for (int i = 0; i < 40; ++i) {
        const std::string name = "Tool " + std::to_string(i);
        makeBundle(folders.applications / (name + ".app"),
                   {.identifier = "com.example.tool" + std::to_string(i), .name = name});
        usage->set(folders.applications / (name + ".app"), {.useCount = i});
    }
    setRunning({"com.example.tool3"});
    const LauncherServices shared = services();

    std::vector<LauncherApp> scanned;
    std::thread worker([&] {
        // The worker builds its own folding and collation, so these two are not shared with the
        // main thread.
        const TextFolding folding;
        const TextCollation collation = TextCollation::forLocale("en_US");
        scanned = scan(shared, folding, collation);
    });

    const TextFolding folding;
    const TextCollation collation = TextCollation::forLocale("en_US");
    std::vector<LauncherApp> catalogueApps;
    for (int i = 0; i < 40; ++i) {
        LauncherApp app;
        app.name = "Tool " + std::to_string(i);
        app.normalizedName = folding.normalize(app.name);
        app.searchTokens = app.normalizedName;
        app.path = (folders.applications / (app.name + ".app")).string();
        catalogueApps.push_back(app);
    }
    const auto catalogue = makeLauncherCatalogue(catalogueApps, folding, collation);
    std::size_t matches = 0;
    for (int round = 0; round < 50; ++round) {
        matches += filter(catalogue, "tool", shared, folding).size();
        // Rounds 40 to 49 wrap round to tool0 to tool9, so the running list names an installed
        // bundle in every round.
        setRunning({"com.example.tool" + std::to_string(round % 40)});
    }
    // The join must come before scanned is read, since the worker writes to it through a
    // reference.
    worker.join();

    EXPECT_EQ(matches, 50u * 40u);
    std::set<std::string> identifiers;
    for (const auto& app : scanned) identifiers.insert(app.bundleIdentifier);
    EXPECT_EQ(identifiers.size(), 40u);
    EXPECT_EQ(scanned.size(), 40u);
}

}  // namespace
}  // namespace nuvek::test
