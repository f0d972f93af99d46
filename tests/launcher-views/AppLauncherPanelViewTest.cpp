/*
 * Shows the launcher page on a model with a simulated catalogue, clock and workspace, and checks
 * what the page displays and what it asks the model to do. The page shows one of three panels,
 * scanning, empty or results, the last holding an optional utility card above a grid of
 * application cards. Changes travel between model and widgets through pending work, so tests call
 * settle() or flush() before looking. Return copies a calculation's result, opens the web card
 * when nothing else matches, and opens the first application for a plain match.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include "launcher/views/AppLauncherCard.h"
#include "launcher/views/AppLauncherPanelView.h"
#include "launcher/views/LauncherHeaderMetric.h"
#include "launcher/views/LauncherNotice.h"
#include "launcher/views/LauncherSearchBox.h"
#include "launcher/views/LauncherUtilityCard.h"
#include "support/launcher-views/LauncherViewFixture.h"
#include "ui/PremiumPanel.h"
#include "ui/controls/GlassButton.h"
#include "ui/controls/ToolbarIconButton.h"

namespace nuvek::test {
namespace {

class Page : public LauncherViewFixture {
  protected:
    // Showing the page sets work of its own going: the query is cleared, a scan may begin and a
    // delayed focus is scheduled. The default width of 1084 gives three columns.
    std::unique_ptr<AppLauncherPanelView> showPage(AppModel& m, int width = 1084) {
        auto page = std::make_unique<AppLauncherPanelView>(m, *refresh);
        page->resize(width, 640);
        page->show();
        settle();
        return page;
    }
    enum class Content { scanning, empty, results };
    // Asks isHidden() and not isVisible(), which would also depend on the parents being shown.
    // Counting first catches two panels shown at once, or none, which the chain of ifs would
    // report as a valid state.
    static Content content(const AppLauncherPanelView& page) {
        const int shown = int(!page.scanningPanel()->isHidden()) +
                          int(!page.emptyPanel()->isHidden()) +
                          int(!page.resultsPanel()->isHidden());
        EXPECT_EQ(shown, 1);
        if (!page.scanningPanel()->isHidden()) return Content::scanning;
        if (!page.emptyPanel()->isHidden()) return Content::empty;
        return Content::results;
    }
};

TEST_F(Page, ScanningWinsThenTheEmptyTextFollowsTheRawQuery) {
    AppModel& m = modelWith({});
    auto page = showPage(m);
    // Coming on screen with nothing catalogued starts a scan, shown until it reports.
    EXPECT_EQ(content(*page), Content::scanning);
    finishScan();
    EXPECT_EQ(content(*page), Content::empty);
    EXPECT_EQ(page->emptyNotice()->text(), "没有扫描到 App");

    m.isLauncherScanning = true;
    m.launcherApps = numberedApps(3);
    settle();
    EXPECT_EQ(content(*page), Content::scanning);

    m.isLauncherScanning = false;
    settle();
    EXPECT_EQ(content(*page), Content::results);
    EXPECT_EQ(page->cards().size(), 3u);

    // Blanks alone count as a search; with the stand-in matcher or the real one, a catalogue of
    // nothing matches nothing.
    m.launcherApps = std::vector<LauncherApp>{};
    // The query isn't trimmed when the text is chosen: two blanks give the no-match text, not the
    // nothing-scanned one. The check is skipped when the model offers a utility item, since that
    // fills the results panel.
    m.launcherQuery = "  ";
    settle();
    if (!m.launcherUtilityItem()) {
        EXPECT_EQ(content(*page), Content::empty);
        EXPECT_EQ(page->emptyNotice()->text(), "没有匹配的 App");
    }
}

TEST_F(Page, ARepeatedIDIsShownOnceAndTheCardsAfterItKeepTheirOwnApplications) {
    // Two bundles can claim one identifier; the catalogue keeps both, the page one card.
    AppModel& m = modelWith({app("Alpha", "com.example.same"), app("Beta", "com.example.same"),
                             app("Gamma", "com.example.gamma")});
    auto page = showPage(m);
    ASSERT_EQ(page->cards().size(), 2u);
    EXPECT_EQ(page->cards()[0]->app().name, "Alpha");
    // Gamma is third in the catalogue but second on the page; looking its application up by card
    // position would give Beta.
    EXPECT_EQ(page->cards()[1]->app().name, "Gamma");
    EXPECT_EQ(page->cards()[1]->app().id, "com.example.gamma");
}

TEST_F(Page, ShowsAtMostEightyCardsWhileTheCounterCountsTheCatalogue) {
    AppModel& m = modelWith(numberedApps(81), {});
    // One rule is bound to the sixth application, so the shortcut counter has to read 1 while the
    // application counter includes the one left off the page.
    m.items = std::vector<ShortcutItem>{hotkeyFor(m.launcherApps->at(5))};
    auto page = showPage(m);
    ASSERT_EQ(page->cards().size(), 80u);
    EXPECT_EQ(page->appCountMetric()->value(), "81");
    EXPECT_EQ(page->appCountMetric()->title(), "应用");
    EXPECT_EQ(page->shortcutCountMetric()->value(), "1");
    EXPECT_EQ(page->shortcutCountMetric()->title(), "快捷键");
}

TEST_F(Page, ReturnOpensTheFirstCardAndKeepsQueryAndFocus) {
    AppModel& m = modelWithInstalled(3);
    auto page = showPage(m);
    ASSERT_TRUE(activate(*page));
    // Lets the page's delayed focus, due after about 0.12 seconds, reach the search field before
    // typing starts.
    time.advance(0.2);
    QLineEdit* field = page->searchBox()->field();
    ASSERT_TRUE(field->hasFocus());
    QTest::keyClicks(field, QStringLiteral("app"));
    flush();
    QTest::keyClick(field, Qt::Key_Return);
    time.advance(1);
    const auto requests = workspace->openRequests();
    EXPECT_TRUE(field->hasFocus());
    EXPECT_EQ(*m.launcherQuery, "app");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests.front().bundleURL, page->cards().front()->app().url());
}

TEST_F(Page, ClearButtonShowsOnlyWithAQueryAndLeavesTheFocus) {
    AppModel& m = modelWithInstalled(3);
    auto page = showPage(m);
    ASSERT_TRUE(activate(*page));
    time.advance(0.2);
    QToolButton* clear = page->searchBox()->clearButton();
    EXPECT_TRUE(clear->isHidden());
    QTest::keyClicks(page->searchBox()->field(), QStringLiteral("x"));
    settle();
    ASSERT_FALSE(clear->isHidden());
    QTest::mouseClick(clear, Qt::LeftButton);
    // The click changes the model at once, while the button disappears after the page has updated.
    EXPECT_EQ(*m.launcherQuery, "");
    EXPECT_TRUE(page->searchBox()->field()->hasFocus());
    settle();
    EXPECT_TRUE(clear->isHidden());
}

TEST_F(Page, ComingOnScreenClearsTheQueryMakesTheCatalogueReadyAndFocusesLater) {
    AppModel& m = modelWithInstalled(3);
    m.launcherQuery = "上次";
    auto page = showPage(m);
    EXPECT_EQ(*m.launcherQuery, "");
    EXPECT_EQ(page->searchBox()->field()->text(), "");
    ASSERT_TRUE(activate(*page));
    // Moves the focus off the field, so that finding it there later proves the timer did it. The
    // two steps, 0.119 and then 0.121 seconds in total, bracket the delay.
    page->setFocus();
    time.advance(0.119);
    EXPECT_FALSE(page->searchBox()->field()->hasFocus());
    time.advance(0.002);
    EXPECT_TRUE(page->searchBox()->field()->hasFocus());

    // Again when it comes back.
    page->hide();
    m.launcherQuery = "再次";
    page->show();
    EXPECT_EQ(*m.launcherQuery, "");
}

TEST_F(Page, BothRescanButtonsAskTheModel) {
    AppModel& m = modelWith({});
    auto page = showPage(m);
    EXPECT_EQ(page->rescanButton()->title(), "重新扫描 App");
    EXPECT_EQ(page->emptyRescanButton()->text(), "重新扫描");
    EXPECT_TRUE(page->emptyRescanButton()->isProminent());
    // A braced list in a range loop needs one element type, hence the casts to the common base
    // class.
    for (QAbstractButton* button : {static_cast<QAbstractButton*>(page->rescanButton()),
                                    static_cast<QAbstractButton*>(page->emptyRescanButton())}) {
        // Whatever scan is under way finishes first: a rescan never runs twice at once.
        time.queue.runReady();
        // On the second pass this also ends the scan that the first button started; the empty
        // panel then returns, and with it the second button.
        settle();
        ASSERT_FALSE(*m.isLauncherScanning);
        ASSERT_FALSE(page->emptyRescanButton()->isHidden());
        QTest::mouseClick(button, Qt::LeftButton);
        // A forced rescan of an empty catalogue: the scanning notice until the scan reports.
        EXPECT_TRUE(*m.isLauncherScanning);
        settle();
        EXPECT_EQ(content(*page), Content::scanning);
    }
}

TEST_F(Page, GridColumnsFollowTheWidth) {
    AppModel& m = modelWith(numberedApps(6));
    struct Case {
        int width;
        int columns;
    };
    // With the inset of 32 and the minimum of 260 used below, 1400 leaves 1368: five cards take
    // 1300 and 68 remain for four gaps. 1084 leaves 1052, where four cards would take 1040 and the
    // remaining 12 are too few for three gaps, so it gets three columns.
    for (const Case c : {Case{560, 1}, Case{820, 2}, Case{1084, 3}, Case{1400, 5}}) {
        SCOPED_TRACE(c.width);
        auto page = showPage(m, c.width);
        EXPECT_EQ(page->columns().count, c.columns);
        const auto& cards = page->cards();
        ASSERT_EQ(cards.size(), 6u);
        // The first row holds `columns` cards side by side, top-aligned.
        for (int i = 1; i < c.columns; ++i) EXPECT_EQ(cards[i]->y(), cards[0]->y());
        if (c.columns < 6) {
            EXPECT_GT(cards[c.columns]->y(), cards[0]->y());
        }
        // At 560 the single column has 528 to fill; the card still stops at 360.
        EXPECT_LE(cards[0]->width(), 360);
        EXPECT_GE(cards[0]->width(), std::min(260, c.width - 32));
    }
}

// Typing builds no card for an application that stays.
TEST_F(Page, AKeystrokeBuildsNoCardForAnApplicationThatStaysAndParksTheRest) {
    AppModel& m = modelWithInstalled(20);
    auto page = showPage(m);
    ASSERT_TRUE(activate(*page));
    time.advance(0.2);
    // Taken once the page has built its twenty cards, so a later rise can come from nothing but
    // typing or filtering.
    const std::size_t before = AppLauncherCard::constructed();
    QTest::keyClicks(page->searchBox()->field(), QStringLiteral("a"));
    flush();
    QTest::keyClicks(page->searchBox()->field(), QStringLiteral("p"));
    flush();
    EXPECT_EQ(AppLauncherCard::constructed(), before);
    EXPECT_EQ(page->cards().size(), 20u);

    // Cards that leave are parked where their list clips them away, not hidden: a query that
    // narrows the grid and then empties again shows and hides nothing, and builds nothing.
    const auto all = page->findChildren<AppLauncherCard*>();
    ASSERT_EQ(all.size(), 20);
    // A copy, because cards() changes with the query. Comparing the pointers in order later shows
    // that the same widgets are back in the same places.
    const std::vector<AppLauncherCard*> unfiltered = page->cards();
    m.launcherQuery = m.launcherApps->front().name;
    flush();
    ASSERT_LT(page->cards().size(), 20u);
    for (const AppLauncherCard* card : all) {
        const bool listed =
            std::find(page->cards().begin(), page->cards().end(), card) != page->cards().end();
        EXPECT_EQ(card->geometry().intersects(card->parentWidget()->rect()), listed)
            << card->app().name;
    }
    // Deleting the query again gives every application the card it had.
    m.launcherQuery = std::string();
    flush();
    EXPECT_EQ(page->cards(), unfiltered);
    for (const AppLauncherCard* card : page->cards()) {
        // Contained, not merely touching: a restored card has to lie fully within its list,
        // whereas a parked one may not even overlap it.
        EXPECT_TRUE(card->parentWidget()->rect().contains(card->geometry())) << card->app().name;
    }
    EXPECT_EQ(AppLauncherCard::constructed(), before);
}

TEST_F(Page, ACalculationShowsTheFullCardAboveTheGridAndReturnCopiesIt) {
    AppModel& m = modelWithInstalled(3);
    auto page = showPage(m);
    m.launcherQuery = "6*7";
    settle();
    ASSERT_NE(page->utilityCard(), nullptr);
    EXPECT_FALSE(page->utilityCard()->isHidden());
    EXPECT_FALSE(page->utilityCard()->isCompact());
    for (const AppLauncherCard* card : page->cards()) {
        EXPECT_GT(card->y(), page->utilityCard()->geometry().bottom());
    }
    page->submit();
    EXPECT_EQ(pasteboard->string(), "42");
    EXPECT_TRUE(workspace->openRequests().empty());
    EXPECT_EQ(*m.launcherQuery, "6*7");
}

TEST_F(Page, NothingMatchingShowsTheWebCardAloneAndReturnOpensIt) {
    AppModel& m = modelWithInstalled(3);
    auto page = showPage(m);
    m.launcherQuery = "zzqqxx";
    settle();
    // A utility card is enough for the results panel, even with no application cards.
    EXPECT_EQ(content(*page), Content::results);
    ASSERT_NE(page->utilityCard(), nullptr);
    EXPECT_EQ(page->utilityCard()->item().kind, LauncherUtilityKind::web);
    EXPECT_TRUE(page->cards().empty());
    QTest::keyClick(page->searchBox()->field(), Qt::Key_Return);
    // Web pages leave through the opener and applications through the workspace, so the two lists
    // tell which card Return acted on.
    EXPECT_EQ(opener->openedURLs().size(), 1u);
    EXPECT_TRUE(workspace->openRequests().empty());

    // The card does the same.
    QTest::mouseClick(page->utilityCard(), Qt::LeftButton);
    EXPECT_EQ(opener->openedURLs().size(), 2u);
}

TEST_F(Page, AnEmptyQueryNeverShowsTheWebCard) {
    AppModel& m = modelWith({});
    auto page = showPage(m);
    finishScan();
    EXPECT_EQ(content(*page), Content::empty);
    EXPECT_EQ(page->emptyNotice()->text(), "没有扫描到 App");
    // The card may not have been built yet, or may exist and be hidden; both count as not shown.
    EXPECT_TRUE(page->utilityCard() == nullptr || page->utilityCard()->isHidden());
}

}  // namespace
}  // namespace nuvek::test
