/*
 * Checks how a search picks and orders applications. A query is folded, matchTier gives each
 * application a tier from 0, the best, to 6, or none, and filter sorts the matches by tier, then
 * by usage score, then by name. The score comes from a usage moment, which holds the clock and the
 * running applications as read once for a whole ordering. Most tests go through filtered, which
 * builds a catalogue and runs the filter as the launcher would; the tier and score tables also
 * call the lower functions directly.
 */
#include "launcher/LauncherMatching.h"

#include <gtest/gtest.h>

#include "support/launcher/LauncherFixture.h"

namespace nuvek::test {
namespace {

class LauncherMatching : public LauncherFixture {
  protected:
    // Builds a record as a scan might, but with the path under the home's Applications folder,
    // which adds nothing to the score. With no last use and no running match, the score is then
    // just the use count, up to its cap. Without an identifier the path serves as the id.
    LauncherApp app(const std::string& name, std::int64_t useCount = 0,
                    const std::string& identifier = "") const {
        LauncherApp record;
        record.name = name;
        record.normalizedName = folding.normalize(name);
        record.bundleIdentifier = identifier;
        record.path = (folders.userApplications / (name + ".app")).string();
        record.id = identifier.empty() ? record.path : identifier;
        std::string latin = folding.latinForm(name);
        std::string initials;
        // Initials come from the Latin form, or from the name itself when that form is empty. One
        // byte is taken from each word, which is a whole letter as long as the words are ASCII:
        // "Nice Old Text Editor" gives "note".
        for (const auto& word : folding.words(latin.empty() ? name : latin)) {
            initials += word.substr(0, 1);
        }
        record.initials = initials;
        record.searchTokens = record.normalizedName + " " + folding.normalize(identifier);
        record.useCount = useCount;
        return record;
    }
    std::vector<std::string> names(const std::vector<LauncherApp>& apps) const {
        std::vector<std::string> result;
        for (const auto& a : apps) result.push_back(a.name);
        return result;
    }
    // Builds a new catalogue and asks for the services at each call, so a change made with
    // setRunning counts from the next call on.
    std::vector<std::string> filtered(const std::vector<LauncherApp>& apps,
                                      std::string_view query) {
        return names(
            filter(makeLauncherCatalogue(apps, folding, collation), query, services(), folding));
    }

    TextFolding folding;
    TextCollation collation = TextCollation::forLocale("en_US");
};

TEST_F(LauncherMatching, GivesEachApplicationTheFirstTierWhoseTestHolds) {
    // Initials and tokens are written out by hand, so the tiers do not depend on how the helper
    // derives them. The tokens hold "comexamplebne", which is the one place where the query
    // "example" can match.
    const LauncherApp editor = [&] {
        LauncherApp a = app("Blue Note Editor");
        a.initials = "bne";
        a.searchTokens = "bluenoteeditor comexamplebne bluenoteeditor bluenoteeditor bne";
        return a;
    }();
    const auto words = normalizedWords(editor.name, folding);
    ASSERT_EQ(words, (std::vector<std::string>{"blue", "note", "editor"}));
    // Several queries pass more than one test, and the lowest tier has to win. "blu" begins both
    // the name (2) and the word "blue" (4) and gets 2; "bne" is the initials (3) and also stands
    // in the tokens (6) and gets 3. "blue note" folds to "bluenote", which is no single word but
    // does begin "bluenoteeditor", so it gets 2.
    const struct {
        const char* query;
        std::optional<int> tier;
    } cases[] = {
        {"Blue Note Editor", 0},
        {"note", 1},
        {"ＮＯＴＥ", 1},
        {"Nöte", 1},
        {"blue note", 2},
        {"blu", 2},
        {"bne", 3},
        {"edi", 4},
        {"bn", 5},
        {"lue", 6},
        {"example", 6},
        {"xyz", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        EXPECT_EQ(matchTier(editor, words, folding.normalize(c.query)), c.tier);
        // The whole filter has to agree with matchTier: an application without a tier is left out,
        // not placed last.
        EXPECT_EQ(filtered({editor}, c.query).size(), c.tier ? 1u : 0u);
    }
}

TEST_F(LauncherMatching, ALowerTierWinsOverAnyScore) {
    // One application per tier for the query "note", the worse tiers the more used.
    std::vector<LauncherApp> apps{
        app("Keynote", 6000),                   // 6: inside the search tokens
        app("Nice Old Tiny Easel Xtra", 5000),  // 5: initials begin with it
        app("Big Notebook", 4000),              // 4: a word begins with it
        app("Nice Old Text Editor", 3000),      // 3: the initials
        app("Notepad", 2000),                   // 2: the name begins with it
        app("Blue Note", 1000),                 // 1: a word
        app("Note", 0),                         // 0: the name
        app("Calculator", 9000),                // no match
    };
    // This is the input backwards, without Calculator. Neither the input order nor the use counts
    // could give it, since Keynote with 6,000 uses comes last and Note with none comes first.
    EXPECT_EQ(filtered(apps, "note"),
              (std::vector<std::string>{"Note", "Blue Note", "Notepad", "Nice Old Text Editor",
                                        "Big Notebook", "Nice Old Tiny Easel Xtra", "Keynote"}));
}

TEST_F(LauncherMatching, AnEmptyFoldedQueryGivesTheListAsItIs) {
    const std::vector<LauncherApp> apps{app("Zeta"), app("alpha", 100), app("Mid")};
    // Each of these folds to nothing, and an empty text would otherwise match everything. The list
    // must skip ranking altogether: alpha has 100 uses and still stays second.
    for (const char* query : {"", "   ", "!?-", "😀"}) {
        SCOPED_TRACE(query);
        EXPECT_EQ(filtered(apps, query), (std::vector<std::string>{"Zeta", "alpha", "Mid"}));
    }
}

TEST_F(LauncherMatching, ScoresUseRunningStateRecencyAndLocation) {
    const auto now = clock->now();
    // Negative seconds give a time in the future, which one case uses; it scores like a use just
    // now.
    const auto ago = [&](double seconds) {
        return now - std::chrono::duration_cast<Clock::WallTime::duration>(
                         std::chrono::duration<double>(seconds));
    };
    const auto inFolder = [&](const std::filesystem::path& parent) {
        return (parent / "X.app").string();
    };
    // The parts are added up, and only the use count is capped: in the last case 70,000 uses count
    // as 50,000, and 8,000, 2,000 and 120 bring the sum to 60,120. Each age limit belongs to the
    // older side, so exactly 86,400 seconds already scores 1,000 and exactly 30 days scores 0.
    // "ApplicationsExtra" begins with the same text as the Applications folder but is another
    // folder and gains nothing.
    const struct {
        const char* name;
        std::int64_t useCount = 0;
        std::optional<Clock::WallTime> lastUsed;
        std::string path;
        std::string identifier;
        std::int64_t score;
    } cases[] = {
        {"unused at home", 0, {}, inFolder(folders.userApplications), "", 0},
        {"use count", 49'999, {}, inFolder(folders.userApplications), "", 49'999},
        {"use count at the cap", 50'000, {}, inFolder(folders.userApplications), "", 50'000},
        {"use count above the cap", 900'000, {}, inFolder(folders.userApplications), "", 50'000},
        {"running", 0, {}, inFolder(folders.userApplications), "com.example.running", 8'000},
        {"not running", 0, {}, inFolder(folders.userApplications), "com.example.other", 0},
        {"used now", 0, ago(0), inFolder(folders.userApplications), "", 2'000},
        {"used in the future", 0, ago(-3600), inFolder(folders.userApplications), "", 2'000},
        {"used almost a day ago", 0, ago(86'399.999), inFolder(folders.userApplications), "",
         2'000},
        {"used a day ago", 0, ago(86'400), inFolder(folders.userApplications), "", 1'000},
        {"used a week ago", 0, ago(604'800), inFolder(folders.userApplications), "", 400},
        {"used almost 30 days ago", 0, ago(2'591'999), inFolder(folders.userApplications), "", 400},
        {"used 30 days ago", 0, ago(2'592'000), inFolder(folders.userApplications), "", 0},
        {"in Applications", 0, {}, inFolder(folders.applications), "", 120},
        {"in the system's", 0, {}, inFolder(folders.systemApplications), "", -600},
        {"in the system's utilities", 0, {}, inFolder(folders.systemUtilities), "", -600},
        {"beside Applications", 0, {}, folders.applications.string() + "Extra/X.app", "", 0},
        {"everything", 70'000, ago(10), inFolder(folders.applications), "com.example.running",
         50'000 + 8'000 + 2'000 + 120},
    };
    // A running application without an identifier never matches one without.
    setRunning({std::nullopt, "com.example.running"});
    // Taken once, after setRunning, and used for all the cases. The clock must not move between
    // now and this line, or the case a millisecond short of a day would slip past its limit.
    const UsageMoment moment = usageMoment(services());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LauncherApp a = app("X", c.useCount, c.identifier);
        a.lastUsedDate = c.lastUsed;
        a.path = c.path;
        EXPECT_EQ(usageScore(a, moment), c.score);
    }
    // The overload that takes the services reads the moment itself and must agree with the other
    // one.
    EXPECT_EQ(usageScore(app("X"), services()), 0);
}

TEST_F(LauncherMatching, RanksWithinATierByScoreThenNameThenInputOrder) {
    setRunning({"com.example.running"});
    // Running is worth 8,000, one point more than the 7,999 uses of the stopped editor, so the two
    // are as close as they can be without a tie.
    std::vector<LauncherApp> apps{app("Editor Stopped", 7'999),
                                  app("Editor Running", 0, "com.example.running")};
    EXPECT_EQ(filtered(apps, "editor"),
              (std::vector<std::string>{"Editor Running", "Editor Stopped"}));

    // Equal scores: by name in the user's order, letter case aside; equal names keep their order.
    std::vector<LauncherApp> ties{app("editor b"), app("Editor a"), app("EDITOR B"),
                                  app("Éditor c"), app("Editor b")};
    // A different id must not affect the order: this record still stands between the other two
    // spellings of the same name, as in the input.
    ties[2].id = "second";
    EXPECT_EQ(
        filtered(ties, "editor"),
        (std::vector<std::string>{"Editor a", "editor b", "EDITOR B", "Editor b", "Éditor c"}));
}

TEST_F(LauncherMatching, ReadsTheRunningApplicationsOncePerOrdering) {
    std::vector<LauncherApp> apps;
    for (int i = 0; i < 50; ++i) apps.push_back(app("App " + std::to_string(i), i % 7));
    const auto catalogue = makeLauncherCatalogue(apps, folding, collation);
    const auto matches = filter(catalogue, "app", services(), folding);
    EXPECT_EQ(matches.size(), 50u) << "no limit on the matches";
    // One read for fifty matches: the running list is fetched for the ordering, not for each score
    // or comparison. Building the catalogue does not read it either.
    EXPECT_EQ(runningReads(), 1);
    sortInCatalogueOrder(apps, services(), collation);
    EXPECT_EQ(runningReads(), 2);
    // The remainders of 7 run from 0 to 6, so the most used application has 6 uses and must come
    // first.
    EXPECT_EQ(apps.front().useCount, 6);
}

TEST_F(LauncherMatching, TheStoredCatalogueKeepsWhatStillExistsInTodaysOrder) {
    LauncherAppIndex index;
    index.apps = {app("Gone"), app("Rare", 1), app("Busy", 90)};
    // Bundles are made for two of the three records. Gone has no folder on disk and must be
    // dropped, and 90 uses put Busy before Rare although the index stores them the other way
    // round.
    for (const auto& a : {index.apps[1], index.apps[2]}) makeBundle(a.path);
    EXPECT_EQ(names(cachedApps(index, services(), collation)),
              (std::vector<std::string>{"Busy", "Rare"}));
}

}  // namespace
}  // namespace nuvek::test
