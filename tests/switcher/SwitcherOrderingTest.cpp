/*
 * Checks how switcher candidates are ordered and how the activation history that feeds this order
 * is kept. The first test sorts a hand-made list without an engine; the others drive the engine
 * through recorded activations and a simulated clock. History entries are bundle identifiers, and
 * an application's position in that list is its recency rank.
 */
#include <gtest/gtest.h>

#include "support/switcher/SwitcherFixture.h"
#include "switcher/CandidateScan.h"
#include "text/TextCollation.h"

namespace nuvek::test {
namespace {

CandidateRef candidate(const char* bundle, const char* name, const char* title,
                       std::optional<std::int64_t> rank, bool minimized = false) {
    auto c = std::make_shared<ClassicTabSwitcherWindowCandidate>();
    c->app.bundleIdentifier = bundle;
    c->app.localizedName = name;
    c->windowTitle = title;
    c->visibleRank = rank;
    c->isMinimized = minimized;
    c->id = std::string(bundle) + "-" + title;
    return c;
}

TEST(SwitcherOrderingTest, FiveKeysThenFoundOrder) {
    const auto collation = TextCollation::forLocale("en_US");
    // The input order works against the expected one: "minimized" stands first and belongs to the
    // recent application b, so it can reach the end only if minimising outweighs recency.
    std::vector<CandidateRef> list{
        candidate("b", "beta", "minimized", std::nullopt, true),
        candidate("z", "Zulu", "windowless", std::nullopt),
        candidate("a", "alpha", "second on screen", 1),
        candidate("c", "Charlie", "recent", std::nullopt),
        candidate("y", "yankee", "Same", std::nullopt),
        candidate("y", "Yankee", "same", std::nullopt),
        candidate("x", "Xray", "front", 0),
        candidate("b", "beta", "b title", std::nullopt),
        candidate("b", "Beta", "A title", std::nullopt),
    };
    orderCandidates(list, {"c", "b"}, collation);
    std::vector<std::string> titles;
    // Titles identify the entries. "Same" and "same" differ in case alone, so their order shows
    // whether equal keys stayed in place.
    for (const auto& c : list) titles.push_back(c->displayTitle());
    // On screen first, front to back; then unminimised by recency (c, then b), then by name
    // ignoring case, then title; equal keys keep the order found; minimised last.
    EXPECT_EQ(titles,
              (std::vector<std::string>{"front", "second on screen", "recent", "A title", "b title",
                                        "Same", "same", "windowless", "minimized"}));
    EXPECT_EQ(activationRank(list[0]->app, {"x"}), 0);
    // Without a bundle identifier there is nothing to look up, so the rank is the largest value
    // and sorts after any real position.
    RunningApplication noBundle;
    EXPECT_EQ(activationRank(noBundle, {"x"}), std::numeric_limits<std::int64_t>::max());
}

class SwitcherHistoryTest : public SwitcherFixture {
  protected:
    RunningApplication app(const std::string& bundle) {
        RunningApplication a;
        // "A" and "B" both get 501 from their length, yet the history keeps both: entries are told
        // apart by bundle, not by process.
        a.processIdentifier = 500 + static_cast<std::int32_t>(bundle.size());
        a.bundleIdentifier = bundle;
        a.localizedName = bundle;
        return a;
    }
};

TEST_F(SwitcherHistoryTest, HistoryKeepsEachOnceMostRecentFirstAndSixteenAtMost) {
    engine().recordActivation(app("A"));
    engine().recordActivation(app("B"));
    // A repeated activation moves the entry to the front instead of adding a second one: B, A
    // becomes A, B.
    engine().recordActivation(app("A"));
    EXPECT_EQ(engine().lastActivatedBundleIDs(), (std::vector<std::string>{"A", "B"}));
    RunningApplication anonymous;
    // An application without a bundle identifier leaves the history as it was.
    engine().recordActivation(anonymous);
    EXPECT_EQ(engine().lastActivatedBundleIDs().size(), 2u);
    // Sixteen new entries on top of A and B would make eighteen, so the two oldest fall out and
    // app0 becomes the last.
    for (int i = 0; i < 16; ++i) engine().recordActivation(app("app" + std::to_string(i)));
    EXPECT_EQ(engine().lastActivatedBundleIDs().size(), 16u);
    EXPECT_EQ(engine().lastActivatedBundleIDs().front(), "app15");
    EXPECT_EQ(engine().lastActivatedBundleIDs().back(), "app0");
}

TEST_F(SwitcherHistoryTest, ActivationRequestsARefreshOnlyWhenTheCacheIsOlderThanSixTenths) {
    const auto editor = addApp("com.example.editor", "Editor", true);
    window(editor, "a");
    window(editor, "b");
    startAndScan();
    // A request either starts a scan or is answered from the cache, and each outcome logs its own
    // event, so both are counted.
    const auto requests = [&] {
        std::size_t n = 0;
        for (const auto* name :
             {"classic_tab_candidate_refresh_started", "classic_tab_candidate_cache_used"}) {
            for (const auto& line : events(name)) {
                if (line.find("reason=activation") != std::string::npos) ++n;
            }
        }
        return n;
    };
    time.advance(0.3);
    engine().recordActivation(app("X"));
    EXPECT_EQ(engine().lastActivatedBundleIDs().front(), "X");
    EXPECT_EQ(requests(), 0u);
    // 0.3 + 0.5 = 0.8 seconds since the scan: old enough to ask, too soon for another scan.
    time.advance(0.5);
    engine().recordActivation(app("Y"));
    // Asked for, then skipped by the one-second minimum interval.
    EXPECT_EQ(requests(), 1u);
    EXPECT_FALSE(engine().isCandidateRefreshInFlight());
    // Past the freshness of the cache a request scans.
    time.advance(0.8);
    engine().recordActivation(app("Z"));
    EXPECT_TRUE(engine().isCandidateRefreshInFlight());
}

}  // namespace
}  // namespace nuvek::test
