/*
 * Checks the sheet that announces a new release, first as a view on its own and then as RootView
 * presents it. The view tests take a note from ReleaseNotes, size the sheet to its hint and read
 * texts, colours and positions. The later tests go the whole way: the model runs as build 46, the
 * root view presents the note once it is on screen, and closing the sheet stores that build number
 * so the note does not return. There flush() has to follow each show, click or reject before the
 * presented sheet is read.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>

#include "shell/ReleaseNotes.h"
#include "support/ui/UiFixture.h"
#include "ui/ClampedLabel.h"
#include "ui/ReleaseAnnouncementSheetView.h"
#include "ui/ReleaseNoteBullet.h"
#include "ui/RootView.h"
#include "ui/SymbolView.h"
#include "ui/Theme.h"
#include "ui/controls/GlassButton.h"
#include "ui/controls/IconBadge.h"

namespace nuvek::test {
namespace {

// Collects the bullets in display order, so that one comparison covers their number, order and
// wording.
QStringList bulletTexts(const ReleaseAnnouncementSheetView::Section& section) {
    QStringList texts;
    for (const auto* bullet : section.bullets) texts << bullet->text();
    return texts;
}

// Turns the note's own lines into the type bulletTexts() returns, so the expected text comes from
// the note and is not repeated in the test.
QStringList qtList(const std::vector<std::string>& lines) {
    QStringList list;
    for (const auto& line : lines) list << QString::fromStdString(line);
    return list;
}

// Sets up the running build and finds the sheet, for the tests that go through the root view.
class ReleaseSheet : public UiFixture {
  protected:
    // The model runs build 46, whose note nobody has acknowledged yet.
    AppModel& runningBuild46() {
        // The bundle has to be in place before makeModel(), because the model takes its version
        // and build from it.
        makeBundle(bundlePath.parent_path(), bundlePath.filename().string(),
                   {{"CFBundleShortVersionString", "0.6.7"}, {"CFBundleVersion", "46"}});
        return makeModel();
    }
    // Returns null in two cases: another sheet or none is presented, or the release sheet is up
    // but its content is not the announcement view.
    static ReleaseAnnouncementSheetView* shownSheet(RootView& root) {
        if (root.presentedSheet() != RootView::Sheet::releaseNote) return nullptr;
        return dynamic_cast<ReleaseAnnouncementSheetView*>(root.sheetDialog()->content());
    }
};

TEST_F(ReleaseSheet, ShowsTheNoteInItsRowsAtAFixedWidth) {
    AppModel& m = makeModel();
    const ReleaseNoteEntry note = *ReleaseNotes::entry(39);
    ReleaseAnnouncementSheetView sheet(m, note);
    // No parent or dialog lays the sheet out here, so the test gives it the size it asks for
    // before reading positions.
    sheet.resize(sheet.sizeHint());
    sheet.show();

    EXPECT_EQ(sheet.sizeHint().width(), 520);
    EXPECT_EQ(sheet.width(), 520);
    EXPECT_EQ(symbolOf(sheet.badge()), "sparkles");
    EXPECT_EQ(sheet.badge()->size(), QSize(42, 42));
    EXPECT_EQ(sheet.versionLabel()->text(), "已更新到 v0.6.7 (39)");
    EXPECT_EQ(sheet.dateLabel()->text(), "2026-06-21");
    EXPECT_EQ(sheet.headlineLabel()->text(), "这版把发布前几个体验问题收掉了");
    EXPECT_EQ(sheet.summaryLabel()->text(), QString::fromStdString(note.summary));

    EXPECT_EQ(sheet.highlights().caption->text(), "本次重点");
    EXPECT_EQ(bulletTexts(sheet.highlights()), qtList(note.highlights));
    ASSERT_NE(sheet.recalled().column, nullptr);
    EXPECT_EQ(sheet.recalled().caption->text(), "此前重点");
    EXPECT_EQ(bulletTexts(sheet.recalled()), qtList(note.previousHighlights));
    const ReleaseNoteBullet& bullet = *sheet.highlights().bullets.front();
    EXPECT_EQ(symbolOf(bullet.symbol()), "checkmark.circle.fill");
    EXPECT_EQ(bullet.symbol()->color(), Theme::teal());
    // The symbol sits one point below the top of its text.
    EXPECT_EQ(bullet.symbol()->y(), bullet.label()->y() + 1);

    // Rows top to bottom, 18 points apart inside a 24-point inset.
    const QWidget* rows[] = {sheet.headlineLabel(), sheet.summaryLabel(), sheet.highlights().column,
                             sheet.recalled().column};
    EXPECT_EQ(sheet.badge()->geometry().left(), 24);
    for (std::size_t i = 1; i < std::size(rows); ++i) {
        // QRect::bottom() is the last row inside the rectangle, hence the extra 1. A row whose
        // bottom() is 99 ends at 100, and with the gap of 18 the next one starts at 118.
        EXPECT_EQ(rows[i]->geometry().top(), rows[i - 1]->geometry().bottom() + 1 + 18) << i;
    }
    // right() is inclusive as well: 520 less the inset of 24 is 496, so the button's last column
    // is 495.
    EXPECT_EQ(sheet.acknowledgeButton()->geometry().right(), 520 - 24 - 1);

    const GlassButton& changelog = *sheet.changelogButton();
    EXPECT_EQ(changelog.text(), "查看更新日志");
    EXPECT_EQ(symbolOf(&changelog), "safari");
    EXPECT_EQ(changelog.tint(), Theme::muted());
    EXPECT_FALSE(changelog.isProminent());
    const GlassButton& acknowledge = *sheet.acknowledgeButton();
    EXPECT_EQ(acknowledge.text(), "知道了");
    EXPECT_EQ(symbolOf(&acknowledge), "checkmark");
    EXPECT_EQ(acknowledge.tint(), Theme::accent());
    EXPECT_TRUE(acknowledge.isProminent());
    EXPECT_TRUE(changelog.shortcut().isEmpty());
    EXPECT_TRUE(acknowledge.shortcut().isEmpty());
}

TEST_F(ReleaseSheet, WithoutRecalledLinesThereIsNoRecalledColumn) {
    AppModel& m = makeModel();
    // The entry is copied, so clearing its recalled lines leaves the release notes themselves
    // untouched.
    ReleaseNoteEntry note = *ReleaseNotes::entry(46);
    note.previousHighlights.clear();
    ReleaseAnnouncementSheetView sheet(m, note);
    EXPECT_EQ(sheet.recalled().column, nullptr);
    // The caption must be gone too, not just left without bullets.
    for (const QLabel* label : sheet.findChildren<QLabel*>()) EXPECT_NE(label->text(), "此前重点");
}

// A long summary and bullet grow the sheet instead of being cut.
TEST_F(ReleaseSheet, LongTextsWrapOverAsManyLinesAsTheyNeed) {
    AppModel& m = makeModel();
    ReleaseNoteEntry note = *ReleaseNotes::entry(46);
    // The unchanged note gives the height that the long one is measured against.
    const ReleaseAnnouncementSheetView plain(m, note);
    // The sentence has 17 characters, so eight copies make 136, with no space at which to wrap.
    const QString longText = QString("更新包会在安装前校验签名和构建号。").repeated(8);
    note.summary = longText.toStdString();
    note.highlights.front() = longText.toStdString();
    ReleaseAnnouncementSheetView sheet(m, note);
    sheet.resize(sheet.sizeHint());
    sheet.show();

    for (const ClampedLabel* text :
         {sheet.summaryLabel(), sheet.highlights().bullets.front()->label()}) {
        const QStringList lines = text->shownLines();
        EXPECT_GT(lines.size(), 2);
        // Joining the shown lines must give back the full text, which rules out an ellipsis or a
        // dropped line.
        EXPECT_EQ(lines.join(""), longText);
        EXPECT_GE(text->height(), text->heightForWidth(text->width()));
    }
    EXPECT_GT(sheet.sizeHint().height(), plain.sizeHint().height() + 60);
}

// Shown by the root view for the running build; both buttons reach the model.
TEST_F(ReleaseSheet, TheButtonsReachTheModel) {
    AppModel& m = runningBuild46();
    RootView root(m);
    root.show();
    flush();
    ReleaseAnnouncementSheetView* sheet = shownSheet(root);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->note().build, 46);
    // The dialog takes its size from the sheet, so nothing is cut off or left blank around it.
    EXPECT_EQ(root.sheetDialog()->size(), sheet->sizeHint());

    // Two clicks must open the page twice and leave the sheet up, since looking at the changelog
    // does not acknowledge the note.
    QTest::mouseClick(sheet->changelogButton(), Qt::LeftButton);
    QTest::mouseClick(sheet->changelogButton(), Qt::LeftButton);
    flush();
    EXPECT_EQ(opener->openedURLs(),
              std::vector<std::string>(2, "https://nuvek.vorn.cn/mac/changelog.html"));
    EXPECT_EQ(shownSheet(root), sheet);

    QTest::mouseClick(sheet->acknowledgeButton(), Qt::LeftButton);
    flush();
    EXPECT_EQ(root.presentedSheet(), RootView::Sheet::none);
    // A number that was never stored reads as 0 and fails the comparison with 46.
    EXPECT_EQ(defaults->integerValue(AppModel::lastSeenReleaseNotesBuildDefaultsKey).valueOr(0),
              46);
    EXPECT_FALSE(*m.isReleaseNotePresented);

    // Coming on screen again offers nothing more.
    root.hide();
    root.show();
    flush();
    EXPECT_EQ(root.presentedSheet(), RootView::Sheet::none);
}

TEST_F(ReleaseSheet, ClosingTheSheetOtherwiseAcknowledgesToo) {
    AppModel& m = runningBuild46();
    RootView root(m);
    root.show();
    flush();
    ASSERT_NE(shownSheet(root), nullptr);
    root.sheetDialog()->reject();  // Escape or the window's close button
    // Rejecting bypasses the acknowledge button, yet the build must be stored just the same.
    flush();
    EXPECT_EQ(root.presentedSheet(), RootView::Sheet::none);
    EXPECT_EQ(defaults->integerValue(AppModel::lastSeenReleaseNotesBuildDefaultsKey).valueOr(0),
              46);

    // Presented with no note: an empty sheet, whose closing only clears the flag.
    m.isReleaseNotePresented = true;
    flush();
    ASSERT_EQ(root.presentedSheet(), RootView::Sheet::releaseNote);
    // The dialog is up, but there is no announcement view inside it, which is the second null case
    // of shownSheet().
    EXPECT_EQ(shownSheet(root), nullptr);
    EXPECT_EQ(root.sheetDialog()->size(), QSize(520, 48));
    root.sheetDialog()->reject();
    flush();
    // The flag must fall along with the sheet, or the model would still claim that a note is on
    // screen.
    EXPECT_FALSE(*m.isReleaseNotePresented);
    EXPECT_EQ(root.presentedSheet(), RootView::Sheet::none);
}

}  // namespace
}  // namespace nuvek::test
