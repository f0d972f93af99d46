/*
 * Checks a card that shows a calculator or web item, using items made by hand instead of a
 * launcher model. Each test builds its own card and reads tint, symbol, text lines and pill
 * geometry back through accessors, not from pixels. The tests choose the width by resizing, while
 * the height is the card's own and depends on the compact flag.
 */
#include <gtest/gtest.h>

#include <QEnterEvent>
#include <QTest>

#include "launcher/views/LauncherUtilityCard.h"
#include "support/ui/UiFixture.h"
#include "ui/Theme.h"

namespace nuvek::test {
namespace {

class UtilityCard : public UiFixture {
  protected:
    static LauncherUtilityItem calculation(std::string value) {
        return {"calc",
                LauncherUtilityKind::calculator,
                "计算结果",
                "12 * (3 + 4)",
                "Return 复制结果",
                std::move(value),
                std::nullopt};
    }
    static LauncherUtilityItem search(std::string text) {
        return {"web",
                LauncherUtilityKind::web,
                "浏览器搜索",
                "用默认搜索引擎搜索",
                "Return 搜索",
                std::move(text),
                "https://www.example.com/?q=x"};
    }
};

TEST_F(UtilityCard, SizeFollowsCompactnessAndTintAndSymbolFollowTheKind) {
    struct Case {
        LauncherUtilityItem item;
        bool compact;
        int height;
        QColor tint;
        QString symbol;
        // The first line comes from the kind, not from the item's title: the calculation is titled
        // 计算结果 but must show 计算器.
        QString kindLine;
    };
    const Case cases[] = {
        {calculation("84"), true, 70, Theme::amber(), "function", "计算器"},
        {calculation("84"), false, 92, Theme::amber(), "function", "计算器"},
        {search("云杉"), true, 70, Theme::accent(), "safari.fill", "浏览器搜索"},
        {search("云杉"), false, 92, Theme::accent(), "safari.fill", "浏览器搜索"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kindLine.toStdString() + (c.compact ? " compact" : " full"));
        LauncherUtilityCard card(c.item, c.compact, {});
        // Only the width changes here. The height the card already has is passed back, so the next
        // check still sees the card's own value.
        card.resize(600, card.height());
        EXPECT_EQ(card.height(), c.height);
        EXPECT_EQ(card.metrics(), utilityCardMetrics(c.compact));
        EXPECT_EQ(card.tint(), c.tint);
        EXPECT_EQ(symbolOf(&card), c.symbol);
        EXPECT_EQ(card.shownLines(), (QStringList{c.kindLine, QString::fromStdString(c.item.value),
                                                  QString::fromStdString(c.item.subtitle)}));
        // The action pill sits at the trailing inset, as tall as the size says.
        EXPECT_DOUBLE_EQ(card.actionPillRect().right(), 600 - card.metrics().inset);
        EXPECT_DOUBLE_EQ(card.actionPillRect().height(), card.metrics().pillHeight);
    }
}

TEST_F(UtilityCard, LongValueAndSubtitleStayOnOneLineBeforeThePill) {
    LauncherUtilityItem item = search(std::string(400, 'x'));
    item.subtitle = std::string(300, 'y');
    LauncherUtilityCard card(item, true, {});
    card.resize(500, card.height());
    const QStringList lines = card.shownLines();
    for (int i : {1, 2}) {
        EXPECT_TRUE(lines[i].endsWith(QChar(0x2026))) << i;
        EXPECT_FALSE(lines[i].contains('\n'));
    }
    EXPECT_EQ(card.height(), 70);
}

TEST_F(UtilityCard, HoverTakesTheTintAndAClickRunsTheAction) {
    int clicks = 0;
    LauncherUtilityCard card(calculation("84"), false, [&] { ++clicks; });
    EXPECT_EQ(card.currentLook(), utilityCardLook(Theme::amber(), false));
    // Sent straight to the card, the event stands in for a hover without a real pointer, and it
    // has been handled when sendEvent returns.
    QEnterEvent entering(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(&card, &entering);
    EXPECT_EQ(card.currentLook(), utilityCardLook(Theme::amber(), true));
    card.resize(500, card.height());
    // The point lies well inside the card, which is 500 wide and 92 high in its full size.
    QTest::mouseClick(&card, Qt::LeftButton, {}, QPoint(250, 40));
    EXPECT_EQ(clicks, 1);

    // A new item of the other kind takes its tint and symbol without a new card.
    card.setItem(search("云杉"));
    EXPECT_EQ(card.tint(), Theme::accent());
    EXPECT_EQ(symbolOf(&card), "safari.fill");
}

}  // namespace
}  // namespace nuvek::test
