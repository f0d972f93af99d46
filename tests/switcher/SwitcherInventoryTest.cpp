#include <gtest/gtest.h>

#include "support/switcher/SwitcherFixture.h"
#include "switcher/CandidateInventory.h"
#include "switcher/SwitcherWindowList.h"

namespace nuvek::test {
namespace {

class SwitcherInventoryTest : public SwitcherFixture {
  protected:
    std::int32_t addRunning(const char* bundleID, std::optional<std::string> name,
                            ActivationPolicy policy) {
        RunningApplication app;
        app.bundleIdentifier = bundleID;
        app.localizedName = std::move(name);
        app.activationPolicy = policy;
        return workspace->addRunning(app);
    }
    bool has(std::string_view event, std::string_view text) const {
        for (const auto& line : events(event)) {
            if (line.find(text) != std::string::npos) return true;
        }
        return false;
    }
    std::vector<std::vector<std::string>> answers;
    std::function<void(const std::vector<CandidateRef>&)> answer() {
        return [this](const std::vector<CandidateRef>& list) {
            std::vector<std::string> titles;
            for (const auto& c : list) titles.push_back(c->displayTitle());
            answers.push_back(titles);
        };
    }
    void twoWindows() {
        const auto editor = addApp("com.example.editor", "Editor", true);
        window(editor, "a");
        window(editor, "b");
    }
};

TEST_F(SwitcherInventoryTest, ScanFiltersOrdersAndCountsWhatItSaw) {
    const auto editor = addApp("com.example.editor", "Editor", true);
    const auto notes = addApp("com.example.notes", "Notes");
    addApp("com.example.empty", "Empty");
    const auto helper = addRunning("com.example.helper", "Helper", ActivationPolicy::accessory);
    const auto noname = addRunning("com.example.noname", std::nullopt, ActivationPolicy::regular);
    const auto hiddenApp = addApp("com.example.hidden", "Hidden");
    workspace->setHidden(hiddenApp, true);

    window(editor, "Doc 1");
    window(editor, "Doc 2", true);
    window(editor, "", true);
    const auto sheet = window(editor, "Sheet");
    desktop->setReadOverride(sheet, "AXRole", AXValue("AXSheet"));
    window(editor, "  ");
    const auto note = window(notes, "Note");
    desktop->setReadError(note, "AXWindowNumber", AXError::noValue);
    window(helper, "H");
    window(noname, "N");
    window(hiddenApp, "");

    startAndScan();
    // On screen, front to back: N, H, Note, the blank-titled window, Sheet, Doc 1. The blank
    // one takes its own entry by number; the untitled minimised one, matched by process, takes
    // Sheet's entry and is dropped; Doc 2, off screen, takes Doc 1's entry by process, so
    // Doc 1 finds its entry taken and has no rank. Note matches by title.
    EXPECT_EQ(candidateTitles(),
              (std::vector<std::string>{"Note", "Editor", "Doc 2", "Doc 1", "Empty", "Hidden"}));
    const auto& cache = engine().candidateCache();
    EXPECT_EQ(cache[0]->id, "com.example.notes-" + std::to_string(notes) + "-ax0");
    EXPECT_EQ(cache[0]->visibleRank, 2);
    EXPECT_EQ(cache[2]->visibleRank, 5);
    EXPECT_FALSE(cache[3]->visibleRank.has_value());
    EXPECT_EQ(cache[4]->id, cache[4]->app.bundleIdentifier.value() + "-" +
                                std::to_string(cache[4]->app.processIdentifier) + "-appFallback");
    EXPECT_TRUE(cache[5]->isHidden);
    EXPECT_FALSE(cache[5]->window.has_value());

    const auto inventory = events("classic_tab_candidate_inventory");
    ASSERT_EQ(inventory.size(), 1u);
    const auto filtered = events("classic_tab_candidate_inventory_filtered");
    ASSERT_EQ(filtered.size(), 1u);
    EXPECT_EQ(inventory.front().substr(inventory.front().find(' ')),
              filtered.front().substr(filtered.front().find(' ')));
    for (const char* field :
         {"fallbackAppCandidateCount=2", "filteredAppCount=2", "filteredWindowCount=3",
          "includedHiddenCount=1", "includedMinimizedCount=1", "includedWindowCount=6",
          "rawRunningAppCount=6", "rawWindowCount=7", "regularAppCount=4", "resultCount=6",
          "visibleWindowCount=6",
          "filteredReasonSummary=app_no_ax_windows:1,app_no_name:1,app_non_regular:1,"
          "window_minimized_no_title:1,window_no_title_no_visible_match:1,"
          "window_non_window_role:1",
          "filteredSamples=app_no_ax_windows=Empty;app_no_name=com.example.noname;"
          "app_non_regular=Helper;window_minimized_no_title=Editor;"
          "window_no_title_no_visible_match=Hidden;window_non_window_role=Editor"}) {
        EXPECT_NE(inventory.front().find(field), std::string::npos) << field;
    }
}

// Entries sharing a position (the same number twice, or no number at all) are given out once:
// taking one takes the others.
TEST(ScanWindowListTest, EachWindowTakesTheFirstFreeEntryByNumberThenTitleThenOwner) {
    const auto entry = [](std::optional<std::int64_t> number, std::int32_t pid, const char* name) {
        WindowInfo info{{std::string(windowinfo::ownerPID), WindowInfoValue(pid)},
                        {std::string(windowinfo::name), WindowInfoValue(name)}};
        if (number) info.emplace(std::string(windowinfo::number), WindowInfoValue(*number));
        return info;
    };
    ScanWindowList list({entry(10, 1, "a"), entry(10, 2, "b"), entry(std::nullopt, 1, "c"),
                         entry(std::nullopt, 1, " d "), entry(11, 1, "d"), entry(12, 2, "b")});
    struct Case {
        std::int32_t pid;
        std::optional<std::int64_t> number;
        const char* title;
        std::optional<std::int64_t> expected;
    };
    for (const Case& c : std::vector<Case>{
             {2, 10, "", 0},              // by number: the first entry with 10
             {2, std::nullopt, "b", 5},   // "b" at 1 shares 10's taken position: the next "b"
             {1, std::nullopt, "d", 2},   // " d " has no number: the first numberless position
             {1, std::nullopt, "c", 4},   // "c" shares that position too: the owner's first free
             {1, 11, "x", std::nullopt},  // number taken, no "x", nothing left of owner 1
             {3, std::nullopt, "a", std::nullopt}}) {
        EXPECT_EQ(list.take(c.pid, c.number, c.title), c.expected) << c.pid << " " << c.title;
    }
}

TEST(CandidateInventoryTest, SamplesStopAtFourAndSummariesSortByCountThenReason) {
    CandidateInventory inventory;
    RunningApplication named;
    named.localizedName = "Editor";
    RunningApplication bare;
    bare.processIdentifier = 42;
    for (int i = 0; i < 5; ++i)
        inventory.recordFiltered("b_reason", named, "T" + std::to_string(i));
    inventory.recordFiltered("c_reason", bare, "  ");
    inventory.recordFiltered("a_reason", named, "");
    inventory.recordFiltered("c_reason", bare, "x");
    EXPECT_EQ(inventory.reasonSummary(), "b_reason:5,c_reason:2,a_reason:1");
    EXPECT_EQ(inventory.sampleSummary(),
              "a_reason=Editor;b_reason=Editor:T0|Editor:T1|Editor:T2|Editor:T3;"
              "c_reason=pid:42|pid:42:x");
    EXPECT_EQ(CandidateInventory().reasonSummary(), "");
    EXPECT_EQ(CandidateInventory().sampleSummary(), "");
}

TEST_F(SwitcherInventoryTest, RequestsAreAnsweredSkippedJoinedOrScanned) {
    twoWindows();
    startAndScan();
    ASSERT_EQ(engine().candidateCache().size(), 2u);

    // A fresh cache answers a completion at once, without a scan.
    engine().refreshCandidateCache("session_start", answer());
    EXPECT_EQ(answers.size(), 1u);
    EXPECT_FALSE(engine().isCandidateRefreshInFlight());
    EXPECT_TRUE(has("classic_tab_candidate_cache_used", "source=fresh_cache_for_completion"));

    // Within the minimum interval after a scan an activation is skipped; "start" always scans.
    time.advance(0.5);
    engine().refreshCandidateCache("activation", {});
    EXPECT_FALSE(engine().isCandidateRefreshInFlight());
    EXPECT_TRUE(has("classic_tab_candidate_cache_used",
                    "reason=activation source=refresh_budget_min_interval"));
    engine().refreshCandidateCache("start", {});
    EXPECT_TRUE(engine().isCandidateRefreshInFlight());

    // Two waiting completions join the running scan and are answered in order.
    time.advance(2);
    engine().refreshCandidateCache("session_start", [&](const auto& list) {
        answers.push_back({"first", std::to_string(list.size())});
    });
    engine().refreshCandidateCache("session_start", [&](const auto& list) {
        answers.push_back({"second", std::to_string(list.size())});
    });
    EXPECT_EQ(count("classic_tab_switcher_candidate_refresh_joined"), 2u);
    finishScans();
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_EQ(answers[1], (std::vector<std::string>{"first", "2"}));
    EXPECT_EQ(answers[2], (std::vector<std::string>{"second", "2"}));
    EXPECT_TRUE(
        has("classic_tab_candidate_refresh_finished",
            "coalesced=true coalescedCount=2 coalescedReasons=session_start,session_start"));
}

TEST_F(SwitcherInventoryTest, PostCommitRequestIsSkippedDuringASession) {
    twoWindows();
    startAndScan();
    holdAndTab(command, 1);
    ASSERT_TRUE(engine().isSessionActive());
    time.advance(3);
    engine().refreshCandidateCache("post_commit", {});
    EXPECT_FALSE(engine().isCandidateRefreshInFlight());
    EXPECT_TRUE(has("classic_tab_candidate_refresh_skipped",
                    "reason=post_commit skippedBy=active_session"));
}

TEST_F(SwitcherInventoryTest, ScanOverBudgetDeliversThePreviousCacheWhenItHadMoreThanOne) {
    const auto slow = addApp("com.example.slow", "Slow", true);
    const auto other = addApp("com.example.other", "Other");
    for (const char* title : {"s1", "s2", "s3"}) window(slow, title);
    window(other, "o1");
    window(other, "o2");
    startAndScan();
    ASSERT_EQ(engine().candidateCache().size(), 5u);
    time.advance(5);
    window(other, "o3");

    // Each read of Slow takes 0.05 s: its windows alone take the scan past 0.65 s.
    desktop->setReadLatency(slow, 0.05, time.clock);
    engine().refreshCandidateCache("start", {});
    finishScans();
    EXPECT_EQ(engine().candidateCache().size(), 5u);
    EXPECT_TRUE(has("classic_tab_candidate_refresh_finished", "budgetExceeded=true cacheAge="));
    EXPECT_TRUE(has("classic_tab_candidate_refresh_finished", "cacheResult=fallback_hit"));
    EXPECT_TRUE(has("classic_tab_candidate_refresh_finished", "slowAppCount=1 slowApps=Slow"));
    // The old time stamp stays: the cache is stale and the next request scans again.
    EXPECT_TRUE(has("classic_tab_candidate_refresh_finished", "cacheStatus=stale"));

    // With a previous cache of one entry the partial list is delivered instead.
    engine().stop();
    desktop->setReadLatency(slow, 0, nullptr);
    ASSERT_EQ(engine().start(), ClassicTabSwitcherStartResult::running());
    desktop->setReadLatency(slow, 0.05, time.clock);
    finishScans();
    EXPECT_EQ(engine().candidateCache().size(), 3u);
}

}  // namespace
}  // namespace nuvek::test
