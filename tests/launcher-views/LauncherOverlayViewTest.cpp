/*
 * These tests drive the whole launcher overlay with keys, clicks and model changes. The path runs
 * in a circle: typing or a test changes the model, a coalesced refresh brings rows, card and
 * notices up to date, and a key or click acts on what is then listed. Since the refresh comes
 * later, tests let the event loop settle between a model change and a look at the view. The
 * overlay does not close itself or open applications; it calls two callbacks, which the fixture
 * records. A second group of tests covers the calculator and web card, which take over the Return
 * key.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>

#include "launcher/views/LauncherFooterHint.h"
#include "launcher/views/LauncherNotice.h"
#include "launcher/views/LauncherOverlayView.h"
#include "launcher/views/LauncherResultRow.h"
#include "launcher/views/LauncherSearchBox.h"
#include "launcher/views/LauncherUtilityCard.h"
#include "support/launcher-views/LauncherViewFixture.h"

namespace nuvek::test {
namespace {

// Stands in for the owner of the overlay, counting requests to close and noting the applications
// to be opened. The view stays alive after a request to close, so one test can make several.
class Overlay : public LauncherViewFixture {
  protected:
    std::unique_ptr<LauncherOverlayView> showOverlay(AppModel& m) {
        // The callbacks hold a pointer to the fixture, so the view must not outlive it. Each test
        // keeps the view in a local variable, which is gone before the fixture is.
        auto view = std::make_unique<LauncherOverlayView>(
            m, *refresh, [this] { ++closes; },
            [this](const LauncherApp& app) { opened.push_back(app.id); });
        view->show();
        // Showing leaves work to the event loop, so the view is handed out after that has been
        // done.
        settle();
        return view;
    }
    static QStringList rowIDs(const LauncherOverlayView& view) {
        QStringList ids;
        for (const LauncherResultRow* row : view.rows())
            ids << QString::fromStdString(row->app().id);
        return ids;
    }
    // Tells whether the results area is hidden, not whether it has rows. During a scan the two can
    // differ.
    static bool showsRows(const LauncherOverlayView& view) {
        return !view.resultsArea()->isHidden();
    }

    int closes = 0;
    std::vector<std::string> opened;
};

TEST_F(Overlay, ListsAtMostFortyRowsInTheModelsOrder) {
    // One application more than the limit, so a missing cap would show.
    AppModel& m = modelWith(numberedApps(41));
    auto view = showOverlay(m);
    ASSERT_EQ(view->rows().size(), 40u);
    std::vector<std::string> expected = idsOf(m.filteredLauncherApps());
    // The cut is made from the end of the model's own order. The overlay must list the first forty
    // and neither sort nor choose again.
    expected.resize(40);
    std::vector<std::string> shown;
    for (const LauncherResultRow* row : view->rows()) shown.push_back(row->app().id);
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(view->size(), QSize(720, 520));
    // Rows are stacked 7 points apart below a 12-point inset.
    EXPECT_EQ(view->rows()[0]->y(), 12);
    // The second row starts at 12 + 58 + 7 = 77: the inset, the height of the first row and the
    // gap.
    EXPECT_EQ(view->rows()[1]->y(), 12 + 58 + 7);

    // Exactly at the limit: dropping from 41 to 40 applications must not cost a row.
    m.launcherApps.mutate([](std::vector<LauncherApp>& apps) { apps.resize(40); });
    settle();
    EXPECT_EQ(view->rows().size(), 40u);
}

TEST_F(Overlay, EmptyAndScanningStatesReplaceTheResults) {
    AppModel& m = modelWith({});
    auto view = showOverlay(m);
    // The scan has to be over first, because the scanning notice takes the place of the empty one.
    finishScan();
    EXPECT_FALSE(view->emptyNotice()->isHidden());
    // This text belongs to an empty query. A query that finds nothing has another one, tested
    // further down.
    EXPECT_EQ(view->emptyNotice()->text(), "输入一个字母开始搜索");
    EXPECT_TRUE(view->scanningNotice()->isHidden());
    EXPECT_FALSE(showsRows(*view));

    m.isLauncherScanning = true;
    settle();
    EXPECT_FALSE(view->scanningNotice()->isHidden());
    EXPECT_TRUE(view->emptyNotice()->isHidden());
    EXPECT_FALSE(showsRows(*view));

    // Scanning hides applications too.
    m.launcherApps = numberedApps(3);
    settle();
    EXPECT_FALSE(showsRows(*view));
    m.isLauncherScanning = false;
    settle();
    EXPECT_TRUE(showsRows(*view));
    EXPECT_EQ(view->rows().size(), 3u);
}

TEST_F(Overlay, TypedKeysReachTheQueryAndTheRowsFollowWithinOneTurn) {
    AppModel& m = modelWithInstalled(5);
    auto view = showOverlay(m);
    // A field can have the keyboard focus just while its window is active.
    ASSERT_TRUE(activate(*view));
    QLineEdit* field = view->searchBox()->field();
    field->setFocus();
    // Both counters are read before typing, so the checks below count what the keys caused and not
    // the first display.
    const std::size_t built = view->rowsBuilt();
    const std::uint64_t refreshes = refresh->refreshCount();

    QTest::keyClicks(field, QStringLiteral("app"));
    // The query is in the model before any event loop turn, while the rows wait for the refresh.
    EXPECT_EQ(*m.launcherQuery, "app");
    EXPECT_FALSE(view->searchBox()->clearButton()->isHidden());
    flush();
    // Three keys make three changes to the query but one refresh, since requests made within a
    // turn are joined.
    EXPECT_EQ(refresh->refreshCount(), refreshes + 1);  // one coalesced refresh
    EXPECT_EQ(field->text(), "app");
    // The applications that stay listed keep their rows.
    EXPECT_EQ(view->rowsBuilt(), built);

    // Only applications that appear get a new row.
    m.launcherApps.mutate([this](std::vector<LauncherApp>& apps) {
        // A copy of an application that already matches the query, so the newcomer is listed too.
        // A row belongs to an id, and a new id is what calls for a new row.
        LauncherApp added = apps.front();
        added.id = added.bundleIdentifier = "com.example.new";
        apps.insert(apps.begin(), added);
    });
    flush();
    EXPECT_EQ(view->rowsBuilt(), built + 1);
    EXPECT_TRUE(rowIDs(*view).contains("com.example.new"));

    // One application leaving as another arrives: the row that left serves the newcomer.
    m.launcherApps.mutate([](std::vector<LauncherApp>& apps) {
        // Changing the id in place makes one application leave and another arrive in the same
        // refresh. The count of built rows stays the same because the freed row is used again.
        apps.front().id = apps.front().bundleIdentifier = "com.example.newer";
    });
    flush();
    EXPECT_EQ(view->rowsBuilt(), built + 1);
    EXPECT_TRUE(rowIDs(*view).contains("com.example.newer"));
    EXPECT_FALSE(rowIDs(*view).contains("com.example.new"));
    // A row that was set aside and reused has to be shown again, or it would take up space without
    // being seen.
    for (const LauncherResultRow* row : view->rows()) EXPECT_FALSE(row->isHidden());
}

TEST_F(Overlay, ReturnOpensTheFirstRowAndDoesNothingWithoutResults) {
    AppModel& m = modelWith(numberedApps(3));
    auto view = showOverlay(m);
    // The key goes to the field, as it would for a user who has just typed.
    QTest::keyClick(view->searchBox()->field(), Qt::Key_Return);
    EXPECT_EQ(opened, (std::vector<std::string>{view->rows().front()->app().id}));
    EXPECT_EQ(closes, 0);

    // Without rows and with an empty query there is nothing to run. Return must neither open
    // anything nor close the overlay, so the count stays at the one from before.
    m.launcherApps = std::vector<LauncherApp>{};
    settle();
    QTest::keyClick(view->searchBox()->field(), Qt::Key_Return);
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_EQ(closes, 0);
}

TEST_F(Overlay, EscapeAsksToCloseWhateverTheFieldHolds) {
    AppModel& m = modelWith(numberedApps(2));
    auto view = showOverlay(m);
    // Escape does not clear the text first, as some search fields do. Empty, plain text and a
    // calculation each give one request, and the key sent to the overlay itself gives the fourth.
    for (const char* text : {"", "abc", "1+2"}) {
        view->searchBox()->field()->setText(QString::fromUtf8(text));
        QTest::keyClick(view->searchBox()->field(), Qt::Key_Escape);
    }
    QTest::keyClick(view.get(), Qt::Key_Escape);
    EXPECT_EQ(closes, 4);
    EXPECT_TRUE(opened.empty());
}

TEST_F(Overlay, ClearButtonEmptiesTheQueryAndKeepsTheWindow) {
    AppModel& m = modelWith(numberedApps(2));
    auto view = showOverlay(m);
    QToolButton* clear = view->searchBox()->clearButton();
    EXPECT_TRUE(clear->isHidden());
    // Set from the model's side, so the text has to travel to the field through the refresh.
    m.launcherQuery = "app";
    settle();
    ASSERT_FALSE(clear->isHidden());
    EXPECT_EQ(view->searchBox()->field()->text(), "app");
    QTest::mouseClick(clear, Qt::LeftButton);
    // The click empties both the model and the field at once. The button itself goes with the next
    // refresh, which is why its check comes after settling.
    EXPECT_EQ(*m.launcherQuery, "");
    EXPECT_EQ(view->searchBox()->field()->text(), "");
    settle();
    EXPECT_TRUE(clear->isHidden());
    EXPECT_EQ(closes, 0);
}

TEST_F(Overlay, ComingOnScreenFocusesTheFieldAfterFiftyMilliseconds) {
    AppModel& m = modelWithInstalled(2);
    auto view = showOverlay(m);
    ASSERT_TRUE(activate(*view));
    // Takes the focus away from the field first, so that finding it there later is the work of the
    // timer.
    view->setFocus();
    // The clock belongs to the fixture and moves just when told to. After 49 milliseconds nothing
    // may have happened, and 2 more pass the mark of 50.
    time.advance(0.049);
    EXPECT_FALSE(view->searchBox()->field()->hasFocus());
    time.advance(0.002);
    EXPECT_TRUE(view->searchBox()->field()->hasFocus());
    EXPECT_TRUE(view->searchBox()->fieldHasFocus());
}

TEST_F(Overlay, FooterNamesTheKeys) {
    AppModel& m = modelWith({});
    auto view = showOverlay(m);
    QStringList hints;
    // Title and symbol are joined into one text, so a single comparison covers both and the order
    // of the hints.
    for (const LauncherFooterHint* hint : view->footerHints()) {
        hints << hint->title() + "|" + hint->systemImage();
    }
    EXPECT_EQ(hints,
              (QStringList{"打开 / 复制 / 搜索|return", "设置快捷键|keyboard", "收起|escape"}));
}

}  // namespace
}  // namespace nuvek::test

namespace nuvek::test {
namespace {

// Return and the card with the model's calculator and web destination.
class OverlayUtility : public Overlay {
  protected:
    // Sets the query through the model instead of sending keys, then checks that the field shows
    // it. The steps that follow can rely on the overlay being up to date.
    void type(LauncherOverlayView& view, const std::string& query) {
        model().launcherQuery = query;
        settle();
        ASSERT_EQ(view.searchBox()->field()->text(), QString::fromStdString(query));
    }
};

TEST_F(OverlayUtility, ACalculationIsCopiedAndKeepsTheLauncherOpenAboveMatchingRows) {
    AppModel& m = modelWithInstalled(3);
    auto view = showOverlay(m);
    type(*view, "1+2");
    ASSERT_NE(view->utilityCard(), nullptr);
    EXPECT_FALSE(view->utilityCard()->isHidden());
    // The card is compact when rows are listed below it.
    EXPECT_TRUE(view->utilityCard()->isCompact());
    EXPECT_EQ(view->utilityCard()->item().kind, LauncherUtilityKind::calculator);
    for (const LauncherResultRow* row : view->rows()) {
        EXPECT_GT(row->y(), view->utilityCard()->geometry().bottom());
    }
    QTest::keyClick(view->searchBox()->field(), Qt::Key_Return);
    // Return runs the calculation and puts the result on the pasteboard. It opens no application
    // and leaves the overlay open, so the user can go on calculating.
    EXPECT_EQ(pasteboard->string(), "3");
    EXPECT_EQ(closes, 0);
    EXPECT_TRUE(opened.empty());

    // While a scan runs, neither card nor rows show, calculation or not.
    m.isLauncherScanning = true;
    settle();
    EXPECT_FALSE(view->scanningNotice()->isHidden());
    EXPECT_FALSE(showsRows(*view));
}

TEST_F(OverlayUtility, NothingMatchingOpensTheWebDestinationAndCloses) {
    AppModel& m = modelWithInstalled(3);
    auto view = showOverlay(m);
    type(*view, "zzqqxx");
    // Makes sure of the premise: if an application matched, the overlay would not be in the state
    // this test is about.
    ASSERT_TRUE(m.filteredLauncherApps().empty());
    ASSERT_NE(view->utilityCard(), nullptr);
    EXPECT_EQ(view->utilityCard()->item().kind, LauncherUtilityKind::web);
    EXPECT_TRUE(view->rows().empty());
    QTest::keyClick(view->searchBox()->field(), Qt::Key_Return);
    EXPECT_EQ(opener->openedURLs().size(), 1u);
    // A web search leads away from the launcher, so it asks to close, unlike a calculation.
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(opened.empty());
}

TEST_F(OverlayUtility, TheCardRunsTheUtilityAndNeverOpensAnApplication) {
    AppModel& m = modelWithInstalled(3);
    auto view = showOverlay(m);
    type(*view, "2*4");
    // A click on the card must do the same as Return. Here it copies 2*4 = 8.
    QTest::mouseClick(view->utilityCard(), Qt::LeftButton);
    EXPECT_EQ(pasteboard->string(), "8");
    EXPECT_EQ(closes, 0);
    // The same overlay moves on from the calculator to the web card, so the card's action has to
    // follow its present item and not the one it was first given.
    type(*view, "zzqqxx");
    QTest::mouseClick(view->utilityCard(), Qt::LeftButton);
    EXPECT_EQ(opener->openedURLs().size(), 1u);
    // The count runs through the whole test: it was 0 after the calculation, so this one request
    // comes from the web card.
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(opened.empty());
}

TEST_F(OverlayUtility, NoMatchAndNoUtilityShowsTheNoMatchText) {
    AppModel& m = modelWith({});
    auto view = showOverlay(m);
    finishScan();
    // Blanks are a query that isn't empty, so the text must say that nothing matched rather than
    // ask for a first letter.
    type(*view, "   ");
    // Whether blanks lead to a utility is the model's decision. If it offers one there is no such
    // state to check, and the test is skipped instead of failing.
    if (m.launcherUtilityItem()) GTEST_SKIP() << "the model offers a utility for blanks";
    EXPECT_FALSE(view->emptyNotice()->isHidden());
    EXPECT_EQ(view->emptyNotice()->text(), "没有匹配的 App");
    // With neither a row nor a card to act on, Return has no effect.
    QTest::keyClick(view->searchBox()->field(), Qt::Key_Return);
    EXPECT_EQ(closes, 0);
    EXPECT_TRUE(opened.empty());
}

}  // namespace
}  // namespace nuvek::test
