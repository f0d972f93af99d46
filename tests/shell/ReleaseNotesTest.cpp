/*
 * Pins the table of bundled release notes and the rules for offering one of them to the user. The
 * table test reads ReleaseNotes directly. The others write a bundle with a chosen CFBundleVersion,
 * start a model on it and compare the pending note, the presented flag and the stored build. The
 * defaults are shared by the models of one test, so starting another model stands for a restart of
 * the application.
 */
#include <gtest/gtest.h>

#include "shell/ReleaseNotes.h"
#include "support/ModelFixture.h"

namespace nuvek::test {
namespace {

constexpr std::string_view kSeenKey = AppModel::lastSeenReleaseNotesBuildDefaultsKey;

class ReleaseNotesTest : public ModelFixture {
  protected:
    // A model running this CFBundleVersion (none: the key is missing).
    AppModel& running(const std::optional<std::string>& build) {
        // The version text is the same for every model, so only the build can decide whether a
        // note is offered.
        PlistValue::Dictionary info{{"CFBundleShortVersionString", "0.6.7"}};
        if (build) info["CFBundleVersion"] = *build;
        // The old bundle goes first, so a build written for an earlier row cannot be read when
        // this one has none.
        std::filesystem::remove_all(bundlePath);
        makeBundle(bundlePath.parent_path(), bundlePath.filename().string(), info);
        return makeModel();
    }
    // No value removes the key, so a table row without one does not inherit what the previous row
    // stored.
    void storeSeen(const std::optional<PlistValue>& value) {
        if (value) {
            defaults->set(kSeenKey, *value);
        } else {
            defaults->remove(kSeenKey);
        }
    }
};

TEST(ReleaseNotesTable, EightNotesNewestFirstEachWithTheChangeLog) {
    const auto& notes = ReleaseNotes::bundled();
    std::vector<int> builds;
    for (const auto& note : notes) {
        builds.push_back(note.build);
        EXPECT_EQ(note.version, "0.6.7");
        EXPECT_EQ(note.changelogURL, ReleaseNotes::fallbackChangelogURL());
        EXPECT_EQ(note.highlights.size(), note.build == 39 ? 4u : 3u) << note.build;
        EXPECT_EQ(note.previousHighlights.size(), 2u) << note.build;
    }
    // Comparing the whole list checks the count and the order together, and a repeated or missing
    // build would fail too.
    EXPECT_EQ(builds, (std::vector<int>{46, 45, 44, 43, 42, 41, 40, 39}));
    EXPECT_EQ(ReleaseNotes::fallbackChangelogURL(), "https://nuvek.vorn.cn/mac/changelog.html");

    const auto fixLink = ReleaseNotes::entry(43);
    ASSERT_TRUE(fixLink);
    EXPECT_EQ(fixLink->title, "这版修复更新公告的更新日志链接");
    EXPECT_EQ(fixLink->highlights.front(),
              "更新公告里的「查看更新日志」现在会打开 https://nuvek.vorn.cn/mac/changelog.html。");
    EXPECT_EQ(ReleaseNotes::entry(46)->displayVersion(), "v0.6.7 (46)");
    // 47 and 38 lie just outside the table's 39 to 46: a lookup does not fall back to the nearest
    // note.
    EXPECT_FALSE(ReleaseNotes::entry(47));
    EXPECT_FALSE(ReleaseNotes::entry(38));
    EXPECT_FALSE(ReleaseNotes::entry(0));
}

// Whether the running build's note is offered, from what was acknowledged before.
TEST_F(ReleaseNotesTest, ANoteIsOfferedOnlyAboveTheAcknowledgedBuild) {
    // A note is offered when the running build has one and is greater than the stored build. With
    // 46 stored, 45 gets nothing; with 45 stored, 46 gets its note. A missing value or one of
    // another type counts as nothing acknowledged, so the text "46" does not hold back note 46.
    const struct {
        const char* name;
        std::optional<PlistValue> stored;
        std::optional<std::string> running;
        std::optional<int> offered;
    } cases[] = {
        {"fresh installation", std::nullopt, "46", 46},
        {"already acknowledged", PlistValue(46), "46", std::nullopt},
        {"went back to an older build", PlistValue(46), "45", std::nullopt},
        {"updated from an acknowledged build", PlistValue(45), "46", 46},
        {"oldest note", PlistValue(0), "39", 39},
        {"build without a note, above", std::nullopt, "47", std::nullopt},
        {"build without a note, below", PlistValue(10), "38", std::nullopt},
        {"unreadable build", std::nullopt, "46a", std::nullopt},
        {"build missing", std::nullopt, std::nullopt, std::nullopt},
        {"stored value of another type", PlistValue(std::string("46")), "46", 46},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        storeSeen(c.stored);
        AppModel& m = running(c.running);
        m.showReleaseNoteIfNeeded();
        if (c.offered) {
            ASSERT_TRUE(m.pendingReleaseNote->has_value());
            EXPECT_EQ((*m.pendingReleaseNote)->build, *c.offered);
        } else {
            EXPECT_FALSE(m.pendingReleaseNote->has_value());
        }
        EXPECT_EQ(*m.isReleaseNotePresented, c.offered.has_value());
        // Offering stores nothing.
        EXPECT_EQ(defaults->object(kSeenKey), c.stored);
    }
}

TEST_F(ReleaseNotesTest, AcknowledgingStoresTheBuildOnceAndForAll) {
    AppModel& first = running("46");
    first.showReleaseNoteIfNeeded();
    ASSERT_TRUE(*first.isReleaseNotePresented);
    // Quit without acknowledging: offered again at the next start.
    AppModel& second = running("46");
    second.showReleaseNoteIfNeeded();
    ASSERT_TRUE(*second.isReleaseNotePresented);

    second.markReleaseNoteSeen();
    EXPECT_EQ(defaults->integerValue(kSeenKey).valueOr(0), 46);
    EXPECT_FALSE(second.pendingReleaseNote->has_value());
    EXPECT_FALSE(*second.isReleaseNotePresented);
    second.showReleaseNoteIfNeeded();
    EXPECT_FALSE(*second.isReleaseNotePresented);
    // A new model on the same defaults: the stored 46 alone keeps the note away.
    running("46").showReleaseNoteIfNeeded();
    EXPECT_FALSE(*model().isReleaseNotePresented);

    // The sheet closing after "知道了" acknowledges again: nothing pending, only the flag clears.
    defaults->set(kSeenKey, PlistValue(7));
    model().isReleaseNotePresented = true;
    model().markReleaseNoteSeen();
    EXPECT_EQ(defaults->integerValue(kSeenKey).valueOr(0), 7);
    EXPECT_FALSE(*model().isReleaseNotePresented);
}

TEST_F(ReleaseNotesTest, NothingIsOfferedOverAShownOrPendingNote) {
    AppModel& m = running("46");
    // Nothing is stored, so note 46 would be offered here if the flag did not block it.
    m.isReleaseNotePresented = true;
    m.showReleaseNoteIfNeeded();
    EXPECT_FALSE(m.pendingReleaseNote->has_value());

    m.isReleaseNotePresented = false;
    // The flag is down now and a pending note alone must block. Note 40 is not the running
    // build's, so a replacement would read 46.
    m.pendingReleaseNote = ReleaseNotes::entry(40);
    m.showReleaseNoteIfNeeded();
    EXPECT_EQ((*m.pendingReleaseNote)->build, 40);
    EXPECT_FALSE(*m.isReleaseNotePresented);
}

TEST_F(ReleaseNotesTest, TheChangeLogOpensWithoutTouchingTheNote) {
    AppModel& m = running("46");
    m.openReleaseNotesChangelog();  // nothing pending: the general address
    m.showReleaseNoteIfNeeded();
    ReleaseNoteEntry own = **m.pendingReleaseNote;
    // The bundled notes all carry the general address. Only a different one shows that the pending
    // note's own link is opened.
    own.changelogURL = "https://nuvek.vorn.cn/mac/changelog.html#46";
    m.pendingReleaseNote = own;
    opener->setAccepts(false);  // no browser: still nothing changes
    m.openReleaseNotesChangelog();
    m.openReleaseNotesChangelog();
    // The opener lists refused addresses too, so both presses made without a browser appear.
    EXPECT_EQ(opener->openedURLs(),
              (std::vector<std::string>{"https://nuvek.vorn.cn/mac/changelog.html",
                                        "https://nuvek.vorn.cn/mac/changelog.html#46",
                                        "https://nuvek.vorn.cn/mac/changelog.html#46"}));
    EXPECT_EQ(*m.pendingReleaseNote, own);
    EXPECT_TRUE(*m.isReleaseNotePresented);
    EXPECT_FALSE(defaults->hasValue(kSeenKey));
}

}  // namespace
}  // namespace nuvek::test
