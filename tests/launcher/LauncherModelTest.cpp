/*
 * Drives the application model through the launcher's work, with time and queues in the test's
 * hands. A rescan is queued by ensureLauncherAppsReady, refreshLauncherApps or start; draining the
 * background queue does the scan and writes the index, and settle then brings the result to the
 * model. Between these steps the tests look at the status text, the scanning flag and the number
 * of queued jobs, or drop the model. The later tests start from a finished scan and cover the
 * search, the utility card, opening and showing.
 */
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "launcher/LauncherIndexFile.h"
#include "platform/sim/ManualSerialQueue.h"
#include "support/model/DispatchFixture.h"

namespace nuvek::test {
namespace {

// The launcher's catalogue as the model keeps it: start-up, rescans on a background queue the
// test drains, the result list, the utility card and opening an application.
class LauncherModelTest : public DispatchFixture {
  protected:
    // These five bundles are the 5 in the counts and status texts below. Each identifier ends in
    // the bundle's name, which lets a test build a rule's target from a name in the catalogue.
    void SetUp() override {
        for (const char* name : {"Alpha", "Bravo", "Charlie", "Delta", "Echo"}) {
            installApp(paths.applications, std::string(name) + ".app",
                       "com.example." + std::string(name), name);
        }
    }

    // Drops the previous model before making the next, so a reference from an earlier call must
    // not be used afterwards. Files on disk stay, and that is how a second model finds the index
    // of the first. The background queue is shared by all models of a test, so pendingCount covers
    // jobs of earlier ones as well.
    AppModel& launcherModel() {
        AppModelEnvironment env = desktopEnvironment(true);
        env.notificationCenter = localCentre;
        env.distributedNotificationCenter = distributedCentre;
        env.backgroundQueue = background;
        dropModel();
        return makeDesktopModel(std::move(env));
    }
    // A model whose catalogue came from a finished rescan (and left an index behind).
    AppModel& scannedModel() {
        AppModel& m = launcherModel();
        m.ensureLauncherAppsReady();
        // Both steps are needed, in this order: the drain runs the scan, and settle delivers its
        // result. After the drain alone the model would still hold its old list.
        background->drain();
        settle();
        return m;
    }
    std::filesystem::path indexFile() const {
        return paths.applicationSupport / "nuvek-hotkeys" / "launcher-index.json";
    }
    std::vector<std::string> names(const std::vector<LauncherApp>& apps) const {
        std::vector<std::string> list;
        for (const auto& app : apps) list.push_back(app.name);
        return list;
    }

    std::shared_ptr<ManualSerialQueue> background = std::make_shared<ManualSerialQueue>();
};

TEST_F(LauncherModelTest, StartUpShowsTheStoredCatalogueAndRescansOnlyWhatIsStale) {
    // No index: the list stays empty and scanning until the rescan's result arrives.
    AppModel& first = launcherModel();
    first.start();
    // Copied now, because the rescan replaces the status; it is printed if the index turns out to
    // be missing.
    const std::string startStatus = *first.statusMessage;
    EXPECT_TRUE(*first.isLauncherScanning);
    EXPECT_TRUE(first.launcherApps->empty());
    EXPECT_EQ(background->pendingCount(), 1U);
    background->drain();
    // Moved after the scan has run but before its result is delivered. The reported time therefore
    // reaches up to the delivery, and 1.234 seconds appear as 1.23s.
    time.clock->advance(1.234);
    settle();
    EXPECT_EQ(*first.statusMessage, "启动器索引已更新 5 个 App，用时 1.23s。");
    EXPECT_FALSE(*first.isLauncherScanning);
    EXPECT_EQ(first.launcherApps->size(), 5U);
    ASSERT_TRUE(std::filesystem::exists(indexFile())) << startStatus;
    // A copy, taken while the first model still exists; making the second one drops it.
    const std::vector<std::string> scanned = names(*first.launcherApps);

    // A fresh index: shown at once, nothing rescanned.
    AppModel& second = launcherModel();
    second.start();
    EXPECT_EQ(*second.statusMessage, "启动器已载入固定索引 5 个 App。");
    EXPECT_EQ(names(*second.launcherApps), scanned);
    // The first model's job was drained above, so a count of 0 means that the second start queued
    // nothing.
    EXPECT_EQ(background->pendingCount(), 0U);

    // Every application of a fresh index gone: nothing shown, the status untouched, and a
    // non-forced rescan waits for the index to go stale.
    for (const char* name : {"Alpha", "Bravo", "Charlie", "Delta", "Echo"}) {
        std::filesystem::remove_all(paths.applications / (std::string(name) + ".app"));
    }
    const auto stamp = std::filesystem::last_write_time(paths.applications);
    AppModel& third = launcherModel();
    // The folder's own change would make the index stale; this case is about vanished bundles.
    std::filesystem::last_write_time(paths.applications, stamp);
    // The text means "before" and serves as a marker here and in other tests: if it is still there
    // afterwards, the call wrote no status.
    third.statusMessage = "之前";
    third.loadLauncherIndexIfAvailable();
    EXPECT_TRUE(third.launcherApps->empty());
    EXPECT_EQ(*third.statusMessage, "之前");
}

TEST_F(LauncherModelTest, ARescanRunsOnceAtATimeAndReportsWhatItFound) {
    AppModel& m = scannedModel();
    ASSERT_EQ(m.launcherApps->size(), 5U);

    // Fresh index: a non-forced request does nothing at all.
    m.statusMessage = "之前";
    m.ensureLauncherAppsReady();
    EXPECT_EQ(background->pendingCount(), 0U);
    EXPECT_EQ(*m.statusMessage, "之前");

    // A list on screen: the scanning flag is cleared at once and the status says so.
    m.refreshLauncherApps();
    // With a list to show, the model does not present itself as scanning, although a job is
    // queued; at the first start, with an empty list, the flag is set.
    EXPECT_FALSE(*m.isLauncherScanning);
    EXPECT_EQ(*m.statusMessage, "正在后台重建启动器索引...");
    m.statusMessage = "期间";
    // While a job is waiting, neither a forced nor a non-forced request adds another or touches
    // the status. The marker means "meanwhile".
    m.refreshLauncherApps();
    m.ensureLauncherAppsReady();
    EXPECT_EQ(background->pendingCount(), 1U);
    EXPECT_EQ(*m.statusMessage, "期间");

    // Installed after the request but before the job runs. The scan reads the folders when it is
    // carried out, so it finds six applications and not five.
    installApp(paths.applications, "Foxtrot.app", "com.example.Foxtrot", "Foxtrot");
    background->drain();
    time.clock->advance(0.5);
    settle();
    EXPECT_EQ(*m.statusMessage, "启动器索引已更新 6 个 App，用时 0.50s。");
    EXPECT_EQ(m.launcherApps->size(), 6U);

    // Stale by its folders (the new bundle changed the Applications folder since): updating.
    installApp(paths.applications, "Golf.app", "com.example.Golf", "Golf");
    // Snapshots hold whole seconds, so a bundle added within the same second could leave the
    // folder's time looking unchanged. Ten seconds more make the index stale for certain.
    std::filesystem::last_write_time(
        paths.applications,
        std::filesystem::last_write_time(paths.applications) + std::chrono::seconds(10));
    m.ensureLauncherAppsReady();
    EXPECT_EQ(*m.statusMessage, "正在后台更新启动器索引...");
    EXPECT_EQ(background->pendingCount(), 1U);
}

TEST_F(LauncherModelTest, AnAutomaticRescanLeavesAFailureInViewAForcedOneReports) {
    AppModel& m = launcherModel();
    // The status says that the quick phrases could not be read and defaults were loaded. A rescan
    // the user did not ask for must not cover that message, neither when it is queued nor when it
    // ends.
    m.statusMessage = "快捷短语读取失败，已载入默认值：文件不是有效的 JSON。";
    m.ensureLauncherAppsReady();
    background->drain();
    settle();
    EXPECT_EQ(m.launcherApps->size(), 5U);
    EXPECT_EQ(*m.statusMessage, "快捷短语读取失败，已载入默认值：文件不是有效的 JSON。");
    m.refreshLauncherApps();
    background->drain();
    settle();
    // The forced rescan replaces the failure with its own report. The time is 0.00s because the
    // clock was not advanced.
    EXPECT_EQ(*m.statusMessage, "启动器索引已更新 5 个 App，用时 0.00s。");
}

TEST_F(LauncherModelTest, AnIndexThatCannotBeReadBackRescansAtTheNextReadiness) {
    AppModel& m = scannedModel();
    std::filesystem::remove(indexFile());
    // A folder with something in it now stands where the index file belongs, so a save cannot put
    // a file there and a load cannot read one.
    std::filesystem::create_directories(indexFile() / "taken");
    m.refreshLauncherApps();
    background->drain();
    settle();
    EXPECT_EQ(m.launcherApps->size(), 5U) << "the scan is shown though it was not stored";
    // The first call queues a rescan, since there is no readable index to call fresh; the second
    // finds that one waiting and adds nothing.
    m.ensureLauncherAppsReady();
    m.ensureLauncherAppsReady();
    EXPECT_EQ(background->pendingCount(), 1U);
}

TEST_F(LauncherModelTest, AModelGoneBeforeItsRescanEndsMissesOnlyTheResult) {
    AppModel& m = launcherModel();
    m.ensureLauncherAppsReady();
    // The model goes while its job is still queued. The job must therefore be able to scan and
    // save without the model, and the delivery in settle must cope with its absence.
    dropModel();
    background->drain();
    settle();
    EXPECT_TRUE(std::filesystem::exists(indexFile()));
}

TEST_F(LauncherModelTest, AnEmptySearchPutsApplicationsWithAHotKeyFirst) {
    AppModel& m = scannedModel();
    // The expected orders are built from the catalogue as the model holds it, so the test does not
    // depend on how equal scores are sorted.
    const std::vector<std::string> catalogue = names(*m.launcherApps);
    ASSERT_EQ(catalogue.size(), 5U);
    // Rules for the third and the fifth application; one disabled rule that does not count.
    ShortcutItem third = makeRule("打开", "3", {"option"}, ShortcutAction::openApp,
                                  "bundle:com.example." + catalogue[2]);
    ShortcutItem fifth = makeRule("打开", "5", {"option"}, ShortcutAction::openApp,
                                  "bundle:com.example." + catalogue[4]);
    ShortcutItem off = makeRule("打开", "1", {"option"}, ShortcutAction::openApp,
                                "bundle:com.example." + catalogue[0]);
    off.enabled = false;
    m.items = {third, fifth, off};

    // Applications 2 and 4 move to the front and the others follow in catalogue order. Number 0
    // has just a disabled rule, so it stands behind them.
    const std::vector<std::string> prioritised{catalogue[2], catalogue[4], catalogue[0],
                                               catalogue[1], catalogue[3]};
    // The last query is a lone punctuation mark. It is not empty as text but folds to nothing, and
    // so counts as an empty search too.
    for (const char* query : {"", "  ", "·"}) {
        m.launcherQuery = std::string(query);
        EXPECT_EQ(names(m.filteredLauncherApps()), prioritised) << "query '" << query << "'";
    }
    m.launcherQuery = std::string("o");  // matches Bravo, Charlie?, Echo: the matcher decides
    // Taken while the rules are in force and compared with the same search after they are removed:
    // equal lists show that hot keys have no influence once there is something to match.
    std::vector<std::string> matched = names(m.filteredLauncherApps());
    m.items = std::vector<ShortcutItem>{};
    EXPECT_EQ(names(m.filteredLauncherApps()), matched) << "a real search keeps its own order";
    m.launcherQuery = std::string();
    EXPECT_EQ(names(m.filteredLauncherApps()), catalogue);
}

TEST_F(LauncherModelTest, TheUtilityCardAndWhatReturnRuns) {
    AppModel& m = scannedModel();
    // An empty opened does not always mean that nothing was opened. When a query is handled and
    // nothing is copied, one URL must have been opened, and it is compared only if a text is given
    // here; the browser search leaves it out.
    struct Case {
        const char* query;
        bool handled;
        std::string status;
        std::string copied;
        std::string opened;
        const char* card;  // the utility card's title, "" for none
    };
    // The first three are handled as a calculation, an address and a web search. "alpha" finds an
    // application and the blank query asks for nothing, so neither has a card, and Return is left
    // to the caller with the status untouched.
    const std::vector<Case> cases{
        // A calculation wins even when applications match ("1" matches nothing here, "e" does).
        {"1+2", true, "已复制计算结果：3", "3", "", "3"},
        {"example.com", true, "已打开网址：example.com", "", "https://example.com", "打开网址"},
        {"no such app", true, "已搜索：no such app", "", "", "浏览器搜索"},
        {"alpha", false, "之前", "", "", ""},
        {"   ", false, "之前", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        m.statusMessage = "之前";
        m.launcherQuery = std::string(c.query);
        const auto card = m.launcherUtilityItem();
        EXPECT_EQ(card ? card->title : "", c.card);
        // The opener keeps its list from case to case, so the check is on growth by one and not on
        // the total.
        const std::size_t openedBefore = opener->openedURLs().size();
        EXPECT_EQ(m.runLauncherUtilityIfAvailable(), c.handled);
        EXPECT_EQ(*m.statusMessage, c.status);
        if (!c.copied.empty()) {
            EXPECT_EQ(pasteboard->string(), c.copied);
        }
        const auto opened = opener->openedURLs();
        if (c.handled && c.copied.empty()) {
            ASSERT_EQ(opened.size(), openedBefore + 1);
            if (!c.opened.empty()) {
                EXPECT_EQ(opened.back(), c.opened);
            }
        } else {
            EXPECT_EQ(opened.size(), openedBefore);
        }
    }
}

TEST_F(LauncherModelTest, OpeningReportsOnTheMainQueueWhileTheModelLives) {
    AppModel& m = scannedModel();
    const LauncherApp alpha = *std::find_if(m.launcherApps->begin(), m.launcherApps->end(),
                                            [](const LauncherApp& a) { return a.name == "Alpha"; });
    LauncherApp gone = alpha;
    gone.name = "Gone";
    gone.path = (paths.applications / "Gone.app").string();
    // The failure is set for the URL of the changed copy, so opening Alpha still succeeds. The
    // error's text must appear after the prefix in the status.
    workspace->setOpenFailure(gone.url(), Error{"找不到应用程序。", 2});

    m.openLauncherApp(alpha);
    settle();
    EXPECT_EQ(*m.statusMessage, "已打开 Alpha。");
    m.openLauncherApp(gone);
    settle();
    EXPECT_EQ(*m.statusMessage, "打开失败：找不到应用程序。");

    // With completions held back, the model can be dropped while an opening is still under way.
    // One completion is then delivered, and it must do no harm although the model it would report
    // to is gone; m is not used after the drop.
    workspace->setOpenCompletionsHeld(true);
    m.openLauncherApp(alpha);
    dropModel();
    EXPECT_EQ(workspace->deliverOpenCompletions(), 1U);
    settle();
}

TEST_F(LauncherModelTest, ShowingTheLauncherClearsTheSearchFirst) {
    AppModel& m = scannedModel();
    m.launcherQuery = std::string("alpha");
    m.showLauncher();
    EXPECT_EQ(*m.launcherQuery, "");
    // With no handlers installed, the request goes out as a local notification.
    EXPECT_EQ(posted["local cn.vorn.nuvek.hotkeys.showLauncher"], 1);
    installHandlers();
    m.launcherQuery = std::string("alpha");
    m.showLauncher();
    EXPECT_EQ(*m.launcherQuery, "");
    EXPECT_EQ(shownLaunchers, 1);
    // Still 1 from the first call: once a handler is installed it is called directly, and no
    // second notification is posted. The search is cleared on both routes.
    EXPECT_EQ(posted["local cn.vorn.nuvek.hotkeys.showLauncher"], 1);
}

}  // namespace
}  // namespace nuvek::test
