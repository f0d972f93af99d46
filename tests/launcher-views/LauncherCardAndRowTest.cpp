/*
 * These tests check the two ways an application is displayed in the launcher, the card and the
 * result row, against the three states plain, bound and recording. The fixture puts the model in a
 * state, the status is read from the model and handed to the view, and one shared table says what
 * both must then show. Views don't follow the model by themselves here: after a change of state
 * they keep their old face until the status is handed over again. The context menu differs, as it
 * reads the model when it is opened. Clicks and menu entries are followed through to the callback
 * or the model.
 */
#include <gtest/gtest.h>

#include <QEnterEvent>
#include <QMenu>
#include <QTest>

#include "launcher/views/AppLauncherCard.h"
#include "launcher/views/AppLauncherIcon.h"
#include "launcher/views/LauncherKeyPill.h"
#include "launcher/views/LauncherLineLabel.h"
#include "launcher/views/LauncherRecordingBadge.h"
#include "launcher/views/LauncherResultRow.h"
#include "launcher/views/LauncherShortcutPill.h"
#include "support/launcher-views/LauncherViewFixture.h"
#include "ui/Theme.h"

namespace nuvek::test {
namespace {

using State = LauncherAppStatus::State;

// Holds one application and a model in which it starts with a hotkey rule. Tests first call enter
// to set the state, then show to pass it to a view; the order matters because show takes a reading
// of the model at that moment.
class CardsAndRows : public LauncherViewFixture {
  protected:
    void SetUp() override {
        jia = app("甲", "com.example.jia", "jia", paths.home / "Applications");
        AppModel& m = modelWith({jia}, {hotkeyFor(jia, "J")});
        m.selectedID = std::nullopt;
    }
    // Puts the model in the state: bound keeps the rule, plain drops it, recording records it.
    void enter(State state) {
        AppModel& m = model();
        if (state == State::plain) m.items = std::vector<ShortcutItem>{};
        // Recording needs the rule as well as the id set below, because the id refers to an item
        // in this list.
        if (state != State::plain) m.items = std::vector<ShortcutItem>{hotkeyFor(jia, "J")};
        // The id has to equal the one hotkeyFor gives its rule. For this application it is
        // "rule-com.example.jia". In the other states it is reset, so a recording from an earlier
        // call does not linger.
        m.recordingItemID =
            state == State::recording ? std::optional<std::string>("rule-" + jia.id) : std::nullopt;
    }
    // A template, so that the card and the row can share it through the setState method they both
    // have.
    template <class View>
    void show(View& view) {
        view.setState(jia, LauncherAppStatus::read(model(), jia));
    }
    // Not on screen, so the eased hover jumps to its end.
    static void hover(QWidget& view) {
        // sendEvent delivers the event before it returns, so the hovered look can be checked on
        // the next line.
        QEnterEvent entering(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QCoreApplication::sendEvent(&view, &entering);
    }
    // Lists the titles in menu order with a dash for each separator, so one comparison checks the
    // entries, their order and the grouping.
    static QStringList entries(QMenu& menu) {
        QStringList titles;
        for (QAction* action : menu.actions()) {
            titles << (action->isSeparator() ? QStringLiteral("—") : action->text());
        }
        return titles;
    }

    LauncherApp jia;
};

// What a view must show in one state. The icon side and height hold for the card; the row has
// fixed values that its own test checks.
struct Expected {
    State state;
    int iconSide;  // card only
    int height;    // card only
    QString pill;  // empty: no pill
    bool pillActive;
    bool badge;
    bool keyPill;
    QString status;
    QColor statusColour;
};

const QString jiaPath = QStringLiteral("~/Applications/甲.app");

// The order is plain, bound, recording. The test of state changes picks entries by index, so a new
// state belongs at the end.
std::vector<Expected> matrix() {
    return {
        {State::plain, 48, 78, "", false, false, true, "jia · " + jiaPath, Theme::muted()},
        {State::bound, 44, 88, "⌥ + J", false, false, true, "已设快捷键 · " + jiaPath,
         Theme::teal()},
        {State::recording, 44, 88, "按下组合键", true, true, false, "正在设置快捷键 · 直接按组合键",
         Theme::accent()},
    };
}

// Checks the parts that card and row have in common. It asks isHidden and not isVisible, because a
// child of a window that isn't on screen counts as not visible whatever its own flag says.
template <class View>
void expectFace(View& view, const Expected& e) {
    EXPECT_EQ(view.status().state, e.state);
    EXPECT_EQ(view.shortcutPill()->isHidden(), e.pill.isEmpty());
    // Text and activity of the pill matter just while it is shown, so a hidden pill may hold
    // anything.
    if (!e.pill.isEmpty()) {
        EXPECT_EQ(view.shortcutPill()->text(), e.pill);
        EXPECT_EQ(view.shortcutPill()->isActive(), e.pillActive);
    }
    EXPECT_EQ(view.recordingBadge()->isHidden(), !e.badge);
    EXPECT_EQ(view.keyPill()->isHidden(), !e.keyPill);
    // Checked in every state, so the symbol must stay in place even while recording hides the key
    // pill.
    EXPECT_EQ(view.keyPill()->systemImage(), "return");
    EXPECT_EQ(view.statusLabel()->text(), e.status);
    EXPECT_EQ(view.statusLabel()->color(), e.statusColour);
    EXPECT_EQ(view.nameLabel()->text(), "甲");
}

TEST_F(CardsAndRows, CardFollowsRecordingBoundAndPlainWithAndWithoutHover) {
    for (const Expected& e : matrix()) {
        SCOPED_TRACE(int(e.state));
        // The model is set before the card is built, and each state gets a new card. Passing from
        // one state to another on the same view is tested separately below.
        enter(e.state);
        AppLauncherCard card(model(), {});
        show(card);
        expectFace(card, e);
        EXPECT_EQ(card.icon()->side(), e.iconSide);
        EXPECT_EQ(card.height(), e.height);
        // 17 is the height of the compact pill. The row uses the regular one, which is 22 high.
        EXPECT_TRUE(card.shortcutPill()->isHidden() || card.shortcutPill()->look().height == 17);
        // Just the choice of look is checked here. The colours and sizes behind it are pinned in
        // the tests of the looks themselves.
        EXPECT_EQ(card.currentLook(), appCardLook(e.state, false));
        hover(card);
        EXPECT_TRUE(card.hovering());
        // Hovering changes the surface only.
        EXPECT_EQ(card.currentLook(), appCardLook(e.state, true));
        // The same table entry is used again after hovering, so any text, pill or badge that
        // changed with the pointer would fail here.
        expectFace(card, e);
        EXPECT_EQ(card.height(), e.height);
    }
}

TEST_F(CardsAndRows, RowFollowsRecordingBoundAndPlainWithAndWithoutHover) {
    for (const Expected& e : matrix()) {
        SCOPED_TRACE(int(e.state));
        enter(e.state);
        LauncherResultRow row(model(), {});
        show(row);
        expectFace(row, e);
        // Unlike the card, whose icon shrinks from 48 to 44 and whose height grows from 78 to 88
        // once there is a pill, the row keeps its measures in all three states.
        EXPECT_EQ(row.icon()->side(), 40);
        EXPECT_EQ(row.height(), 58);
        EXPECT_TRUE(row.shortcutPill()->isHidden() || row.shortcutPill()->look().height == 22);
        EXPECT_EQ(row.currentLook(), resultRowLook(e.state, false));
        hover(row);
        EXPECT_EQ(row.currentLook(), resultRowLook(e.state, true));
        expectFace(row, e);
    }
}

TEST_F(CardsAndRows, StateChangesReachTheSameViewWithoutRebuildingIt) {
    enter(State::plain);
    LauncherResultRow row(model(), {});
    show(row);
    // From plain to recording the pill and the badge must appear and the key pill must go. The
    // step to bound then has to undo the badge, bring the key pill back and change the pill's text
    // from the prompt to the hotkey.
    enter(State::recording);
    show(row);
    expectFace(row, matrix()[2]);
    enter(State::bound);
    show(row);
    expectFace(row, matrix()[1]);
}

TEST_F(CardsAndRows, ContextMenuIsBuiltWhenItOpensAndEveryEntryReachesTheModel) {
    enter(State::plain);
    AppLauncherCard card(model(), {});
    show(card);
    // Kept until the end of the test, because its entries are triggered later, after the model has
    // changed underneath it.
    auto plainMenu = card.contextMenu();
    EXPECT_EQ(entries(*plainMenu), (QStringList{"设置快捷键", "—", "移到废纸篓"}));

    // The menu reads the model when it opens, not when the card was last refreshed.
    enter(State::bound);
    auto boundMenu = card.contextMenu();
    EXPECT_EQ(entries(*boundMenu), (QStringList{"设置快捷键", "移除快捷键", "—", "移到废纸篓"}));
    // A separator is an action too and takes an index. In this menu removal is at 1, the separator
    // at 2 and the trash at 3; in the plain menu the trash is at 2.
    EXPECT_TRUE(boundMenu->actions()[1]->property("destructive").toBool());
    EXPECT_TRUE(boundMenu->actions()[3]->property("destructive").toBool());
    EXPECT_EQ(boundMenu->actions()[1]->property("systemSymbol").toString(),
              "keyboard.badge.ellipsis");

    // Removing the shortcut takes effect in the model at once, with no event loop turn in between.
    boundMenu->actions()[1]->trigger();
    EXPECT_FALSE(model().launcherShortcut(jia));
    EXPECT_EQ(*model().statusMessage, "已移除 甲 的快捷键。");

    // This menu was built before the rule was added and removed again, yet its entry still reaches
    // the model.
    plainMenu->actions()[0]->trigger();
    EXPECT_TRUE(model().isRecordingLauncherShortcut(jia));

    // A marker text, so that any message set by the entry shows up as a change. The wording is
    // left open, since it depends on how the move to the trash turns out.
    model().statusMessage = "—";
    plainMenu->actions()[2]->trigger();
    EXPECT_NE(*model().statusMessage, "—");

    // The row offers the same menu.
    LauncherResultRow row(model(), {});
    show(row);
    EXPECT_EQ(entries(*row.contextMenu()).first(), "设置快捷键");
}

TEST_F(CardsAndRows, AClickRunsTheActionWithTheApplication) {
    enter(State::plain);
    std::vector<std::string> opened;
    AppLauncherCard card(model(), [&](const LauncherApp& a) { opened.push_back(a.id); });
    // The suffix tells the row's call from the card's, as both pass the same application.
    LauncherResultRow row(model(), [&](const LauncherApp& a) { opened.push_back(a.id + "/row"); });
    show(card);
    show(row);
    // No layout sizes these views, so they are given a width that contains the click points. The
    // heights stay as the views set them, 78 and 58, and y 30 lies inside both.
    card.resize(300, card.height());
    row.resize(600, row.height());
    QTest::mouseClick(&card, Qt::LeftButton, {}, QPoint(150, 30));
    QTest::mouseClick(&row, Qt::LeftButton, {}, QPoint(300, 30));
    EXPECT_EQ(opened, (std::vector<std::string>{"com.example.jia", "com.example.jia/row"}));
}

TEST_F(CardsAndRows, KeyPillKeepsItsFrameAndTheBadgeSaysRecording) {
    // The last name has no drawing, and the pill must keep its size even then, or the contents
    // beside it would shift.
    for (const char* symbol : {"return", "escape", "a.symbol.without.drawing"}) {
        LauncherKeyPill pill(QString::fromLatin1(symbol));
        EXPECT_EQ(pill.size(), QSize(30, 28));
        // Equal minimum and maximum sizes mean a layout can neither stretch nor squeeze the pill.
        EXPECT_EQ(pill.minimumSize(), pill.maximumSize());
    }
    LauncherRecordingBadge badge;
    EXPECT_EQ(badge.text(), "录入中");
    EXPECT_EQ(badge.height(), 28);
    EXPECT_EQ(symbolOf(&badge), "record.circle.fill");
}

}  // namespace
}  // namespace nuvek::test
