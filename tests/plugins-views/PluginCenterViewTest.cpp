// The script plug-in list, offscreen: which rules it lists and in what order, the cards'
// fields, chips and badges, the calls each control makes, and the two forms.

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <fstream>
#include <sstream>

#include "plugins/views/EmptyPluginView.h"
#include "plugins/views/PluginCenterView.h"
#include "plugins/views/PluginChip.h"
#include "plugins/views/PluginListHeader.h"
#include "plugins/views/PluginToolCard.h"
#include "support/plugins-views/PluginViewsFixture.h"
#include "ui/HotkeyCell.h"
#include "ui/Theme.h"
#include "ui/controls/CapsuleLabel.h"
#include "ui/controls/GlassButton.h"
#include "ui/controls/InlineTextField.h"
#include "ui/controls/SwitchToggle.h"
#include "ui/controls/ToolbarIconButton.h"

namespace nuvek::test {
namespace {

// Helpers for the list tests: showing the list in either form, reaching a card whether or not it
// has been in view, typing, and reading the saved rules back from disk.
class PluginList : public PluginViewsFixture {
  protected:
    PluginCenterView& showList(bool embedded = true) {
        return show<PluginCenterView>([this, embedded](QWidget* parent) {
            return new PluginCenterView(model(), refresh(), embedded, parent);
        });
    }
    // The card of `id`, built.
    PluginToolCard& cardOf(PluginCenterView& list, const std::string& id) {
        // Builds the cards first, since card() returns null for one that has not been built yet.
        // Cards that already exist are kept, so earlier references stay valid.
        list.buildAllCards();
        PluginToolCard* card = list.card(id);
        EXPECT_NE(card, nullptr) << id;
        return *card;
    }
    // Types `text` into the field as key presses (QTest's key clicks are ASCII only).
    static void type(QLineEdit* field, const QString& text) {
        // A line edit inserts the text of a key event and not its key code, so the same Key_A
        // serves for each character. sendEvent delivers at once, and the field has changed when
        // this returns.
        for (const QChar character : text) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QString(character));
            QApplication::sendEvent(field, &press);
        }
    }
    // The order is fixed: origin, then state, then the hot key, as in "自定义", "停用", "Caps + N".
    static std::vector<QString> chipTexts(const PluginToolCard& card) {
        std::vector<QString> texts;
        for (const PluginChip* chip : card.chips()) texts.push_back(chip->text());
        return texts;
    }
    // Opens the file anew on each call, so it shows what has been written so far. If the file
    // cannot be opened the result is empty, and a search in it finds nothing.
    std::string savedRules() const {
        std::ifstream in(rulesFile());
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

TEST_F(PluginList, ListsThePlugInRulesInFileOrderAndNothingElse) {
    // Built as a plug-in rule and then given another action, so that it differs from a listed rule
    // in what it does.
    ShortcutItem sleep = pluginRule("sleep", "睡眠", "");
    sleep.action = ShortcutAction::showSleepPanel;
    ShortcutItem ordinary =
        makeRule("浏览器", "B", {"command"}, ShortcutAction::openURL, "https://x");
    // Three of the six rules are listed. The sleep rule and the URL rule have other actions, and
    // mic is left out as well although its command starts with "plugin:". The scope "全部应用" and
    // being switched off are no reasons to leave a rule out.
    startWithRules({
        pluginRule("z-script", "Z 脚本", "echo z", "脚本"),
        sleep,
        pluginRule("mic", "麦克风", "plugin:mic-toggle.sh"),
        ordinary,
        pluginRule("any-scope", "全部应用插件", "plugin:a.sh", "全部应用"),
        pluginRule("a-disabled", "A 停用", "plugin:b.sh", "插件", /*enabled=*/false),
    });
    auto& list = showList();
    // The disabled rule stays last although its name begins with A, which rules out sorting by
    // name or by state.
    EXPECT_EQ(list.listedIDs(), (std::vector<std::string>{"z-script", "any-scope", "a-disabled"}));
    EXPECT_EQ(list.countPill()->text(), "3 个");
    EXPECT_TRUE(list.emptyView()->isHidden());
    // The origin chip follows the command: "plugin:a.sh" counts as built in, "echo z" as custom.
    EXPECT_EQ(chipTexts(cardOf(list, "z-script"))[0], "自定义");
    EXPECT_EQ(chipTexts(cardOf(list, "any-scope"))[0], "内置");
    EXPECT_EQ(chipTexts(cardOf(list, "a-disabled"))[1], "停用");

    // Switching one on neither moves nor hides it.
    QTest::mouseClick(cardOf(list, "a-disabled").enableSwitch(), Qt::LeftButton);
    settle();
    // The disabled rule was the last one given, so back() is the rule whose switch was clicked.
    // Using the switch also selects it.
    EXPECT_TRUE(model().items->back().enabled);
    EXPECT_EQ(*model().selectedID, "a-disabled");
    EXPECT_EQ(list.listedIDs(), (std::vector<std::string>{"z-script", "any-scope", "a-disabled"}));
    EXPECT_EQ(chipTexts(cardOf(list, "a-disabled"))[1], "启用");
    EXPECT_NE(savedRules().find("\"a-disabled\""), std::string::npos);
}

TEST_F(PluginList, EmptyListAddsAPlugInThatShowsAsANewSelectedCard) {
    startWithRules({});
    auto& embedded = showList(true);
    EXPECT_FALSE(embedded.emptyView()->isHidden());
    EXPECT_EQ(embedded.countPill()->text(), "0 个");
    auto& full = show<PluginCenterView>([this](QWidget* parent) {
        return new PluginCenterView(model(), refresh(), false, parent);
    });
    EXPECT_EQ(full.countPill()->text(), "0 个插件");

    QTest::mouseClick(full.emptyView()->addButton(), Qt::LeftButton);
    settle();
    // A hard stop, because front() on an empty list is undefined.
    ASSERT_EQ(model().items->size(), 1u);
    const ShortcutItem& added = model().items->front();
    // The new rule's id is not known beforehand, so it is read from the model and then used to
    // find the card.
    EXPECT_EQ(full.listedIDs(), std::vector<std::string>{added.id});
    EXPECT_TRUE(full.emptyView()->isHidden());
    EXPECT_EQ(full.countPill()->text(), "1 个插件");
    PluginToolCard& card = cardOf(full, added.id);
    EXPECT_EQ(card.nameField()->text(), "新插件");
    // With an empty command the origin is custom, and a new plug-in starts switched off but
    // already has a hot key.
    EXPECT_EQ(chipTexts(card), (std::vector<QString>{"自定义", "停用", "Caps + N"}));
    EXPECT_EQ(card.chips()[1]->color(), Theme::muted());
    EXPECT_EQ(card.chips()[2]->color(), Theme::indigo());
    EXPECT_EQ(card.hotkeyCell()->text(), "Caps + N");
    EXPECT_EQ(card.commandField()->text(), "");
    EXPECT_EQ(card.commandField()->placeholderText(), "plugin:xxx.sh");
    EXPECT_EQ(card.noteField()->text(), "脚本插件。");
    EXPECT_TRUE(card.isSelected());
    EXPECT_EQ(card.badgeSymbol(), "puzzlepiece.extension.fill");
}

TEST_F(PluginList, BadgeFollowsTheNameMicrophoneFirst) {
    struct Row {
        const char* name;
        const char* symbol;
        QColor tint;
    };
    // The first name contains both "麦克风" and "输入法", so it shows which of the two wins. The last
    // contains neither and gets the general symbol.
    const Row rows[] = {{"麦克风输入法", "mic.fill", Theme::ruby()},
                        {"切换输入法", "character.cursor.ibeam", Theme::teal()},
                        {"截图", "puzzlepiece.extension.fill", Theme::violet()}};
    startWithRules({pluginRule("p", "截图", "plugin:x.sh")});
    auto& list = showList();
    PluginToolCard& card = cardOf(list, "p");
    for (const Row& row : rows) {
        card.nameField()->selectAll();
        type(card.nameField(), QString::fromUtf8(row.name));
        settle();
        EXPECT_EQ(model().items->front().name, row.name);
        EXPECT_EQ(card.badgeSymbol(), row.symbol) << row.name;
        EXPECT_EQ(card.badgeTint(), row.tint) << row.name;
    }
}

TEST_F(PluginList, EditingFieldsWritesOnEveryKeystrokeWithoutRebuildingTheCard) {
    startWithRules({pluginRule("p", "截图", "echo hi"), pluginRule("q", "其它", "echo q")});
    auto& list = showList();
    PluginToolCard& card = cardOf(list, "p");
    // Remembered after the first build. At the end the count and the card's address must be the
    // same, which shows that the edits updated the existing widgets.
    const std::size_t built = list.cardsBuilt();

    // The origin chip flips as soon as the prefix is complete.
    card.commandField()->clear();
    // "plugin" without its colon is still a custom command. The single ":" typed next completes
    // the prefix and turns the chip to built in.
    QTest::keyClicks(card.commandField(), "plugin");
    settle();
    EXPECT_EQ(model().items->front().target, "plugin");
    EXPECT_EQ(card.chips()[0]->text(), "自定义");
    QTest::keyClicks(card.commandField(), ":");
    settle();
    EXPECT_EQ(card.chips()[0]->text(), "内置");
    EXPECT_EQ(*model().selectedID, "p");
    EXPECT_NE(savedRules().find("\"plugin:\""), std::string::npos);

    // Emptying the name stores the stand-in, which the field shows; the description and the
    // command may be empty.
    card.nameField()->selectAll();
    QTest::keyClick(card.nameField(), Qt::Key_Backspace);
    EXPECT_EQ(model().items->front().name, "未命名插件");
    EXPECT_EQ(card.nameField()->text(), "未命名插件");
    EXPECT_NE(savedRules().find("未命名插件"), std::string::npos);
    card.noteField()->selectAll();
    QTest::keyClick(card.noteField(), Qt::Key_Backspace);
    EXPECT_EQ(model().items->front().note, "");
    card.commandField()->selectAll();
    QTest::keyClick(card.commandField(), Qt::Key_Backspace);
    EXPECT_EQ(model().items->front().target, "");
    settle();

    // A blank-only name is kept as typed.
    card.nameField()->selectAll();
    QTest::keyClicks(card.nameField(), "  ");
    EXPECT_EQ(model().items->front().name, "  ");

    EXPECT_EQ(list.cardsBuilt(), built);
    EXPECT_EQ(list.card("p"), &card);
}

// A burst of command keystrokes saves each time and re-registers the hot keys once, 0.45 s after
// the last one.
TEST_F(PluginList, CommandKeystrokesReloadTheHotKeysOnceAfterThePause) {
    startWithRules({pluginRule("p", "截图", "echo")}, /*withEngine=*/true);
    // Registers the hot keys once up front. Otherwise there would be no stamp to compare with, and
    // the check below that it is not empty would fail.
    model().reloadHotkeys();
    auto& list = showList();
    PluginToolCard& card = cardOf(list, "p");
    const auto before = registrationStamp();
    ASSERT_FALSE(before.empty());
    // The keys extend "echo" to "echo hi". The gaps of 0.2 s are shorter than the 0.45 s pause, so
    // each key starts the wait again and no registration falls due within the burst.
    for (const char* key : {" ", "h", "i"}) {
        QTest::keyClicks(card.commandField(), key);
        time.advance(0.2);
    }
    EXPECT_EQ(model().items->front().target, "echo hi");
    EXPECT_NE(savedRules().find("echo hi"), std::string::npos);
    EXPECT_EQ(registrationStamp(), before);
    // The loop already let 0.2 s pass after the last key. This makes 0.44 s, just short of the
    // pause, and the next 0.02 s carries it to 0.46 s.
    time.advance(0.24);
    EXPECT_EQ(registrationStamp(), before);
    time.advance(0.02);
    const auto after = registrationStamp();
    EXPECT_NE(after, before);
    // A long wait with no further typing must not bring a second registration.
    time.advance(5);
    EXPECT_EQ(registrationStamp(), after);
}

TEST_F(PluginList, RunSelectsAndRunsADisabledPlugInClicksSelectOneCard) {
    startWithRules(
        {pluginRule("p", "截图", "echo hi", "插件", false), pluginRule("q", "其它", "echo q")});
    auto& list = showList();
    PluginToolCard& first = cardOf(list, "p");
    PluginToolCard& second = cardOf(list, "q");
    QTest::mouseClick(first.runButton(), Qt::LeftButton);
    // Pressing run selects the card as well, even though this plug-in is switched off.
    EXPECT_EQ(*model().selectedID, "p");
    // Performed: this desktop starts no process, and says so.
    EXPECT_NE(model().statusMessage->find("启动失败"), std::string::npos) << *model().statusMessage;
    EXPECT_EQ(first.runButton()->toolTip(), "运行");

    // Aims at the middle of the card, six pixels below its top edge, to hit the card itself and
    // not one of its controls.
    QTest::mouseClick(&second, Qt::LeftButton, {}, QPoint(second.width() / 2, 6));
    settle();
    EXPECT_EQ(*model().selectedID, "q");
    EXPECT_TRUE(second.isSelected());
    EXPECT_FALSE(first.isSelected());

    // The hot-key cell selects its card and records for its rule.
    QTest::mouseClick(first.hotkeyCell(), Qt::LeftButton);
    EXPECT_EQ(*model().selectedID, "p");
    // Recording is tied to the rule's id, so the key pressed next would go to this rule. The
    // cell's active look follows after settling.
    EXPECT_TRUE(model().isRecording("p"));
    settle();
    EXPECT_TRUE(first.hotkeyCell()->isActive());
    // Ends the recording this test started, so it does not stay open past the checks.
    model().stopRecording();
}

TEST_F(PluginList, FullPageAndEmbeddedDifferInHeaderTitleCountAndScrolling) {
    startWithRules({pluginRule("p", "截图", "plugin:x.sh")});
    auto& embedded = showList(true);
    // The embedded form has neither a page header nor a scroll area of its own; it is one section
    // within a page that scrolls.
    EXPECT_EQ(embedded.pageHeader(), nullptr);
    EXPECT_EQ(embedded.scrollArea(), nullptr);
    EXPECT_EQ(embedded.listHeader()->titleLabel()->text(), "脚本插件");
    EXPECT_EQ(embedded.countPill()->text(), "1 个");
    EXPECT_EQ(embedded.countPill()->color(), Theme::violet());
    ASSERT_NE(embedded.addButton(), nullptr);
    EXPECT_EQ(embedded.addButton()->title(), "新增插件");
    EXPECT_EQ(embedded.folderButton()->title(), "打开脚本插件目录");

    auto& full = showList(false);
    ASSERT_NE(full.pageHeader(), nullptr);
    EXPECT_NE(full.scrollArea(), nullptr);
    EXPECT_EQ(full.listHeader()->titleLabel()->text(), "插件");
    // On the full page the list header has no count and no add button. The view's own countPill()
    // and addButton() still return them, so callers should ask the view and not the header.
    EXPECT_EQ(full.listHeader()->countPill(), nullptr);
    EXPECT_EQ(full.listHeader()->addButton(), nullptr);
    EXPECT_EQ(full.countPill()->text(), "1 个插件");
    EXPECT_EQ(full.countPill()->color(), Theme::accent());
    EXPECT_EQ(full.listHeader()->hintLabel()->text(), "可开关 · 可设快捷键 · 可直接运行");

    // Both forms' buttons: add a plug-in, and look for the Plugins folder this build lacks.
    QTest::mouseClick(full.folderButton(), Qt::LeftButton);
    EXPECT_EQ(*model().statusMessage, "当前运行环境没有找到脚本插件目录。");
    QTest::mouseClick(full.addButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(full.listedIDs().size(), 2u);
    EXPECT_EQ(full.countPill()->text(), "2 个插件");
    EXPECT_EQ(model().items->back().name, "新插件");
}

// Cards are built as they come into view, and a listed card is never built twice.
TEST_F(PluginList, CardsAreBuiltAsTheyComeIntoView) {
    std::vector<ShortcutItem> rules;
    // Forty cards are far more than a window 600 pixels high can show, so some must remain
    // unbuilt.
    for (int i = 0; i < 40; ++i) {
        rules.push_back(pluginRule("p" + std::to_string(i), "插件 " + std::to_string(i), "echo"));
    }
    startWithRules(rules);
    auto& full = show<PluginCenterView>(
        [this](QWidget* parent) { return new PluginCenterView(model(), refresh(), false, parent); },
        {900, 600});
    flush();
    EXPECT_GT(full.cardsBuilt(), 0u);
    EXPECT_LT(full.cardsBuilt(), 40u);
    EXPECT_NE(full.card("p0"), nullptr);
    EXPECT_EQ(full.card("p39"), nullptr);
    full.buildAllCards();
    // Exactly 40, so the cards that were already there have not been built a second time.
    EXPECT_EQ(full.cardsBuilt(), 40u);
    // A rule removed takes its card with it; the others stay as they are.
    PluginToolCard* kept = full.card("p1");
    // Removes p0 in place, which moves p1 to the front. Its widget must still be the one
    // remembered above, though its position in the list has changed.
    model().items.mutate([](std::vector<ShortcutItem>& items) { items.erase(items.begin()); });
    settle();
    EXPECT_EQ(full.card("p0"), nullptr);
    EXPECT_EQ(full.card("p1"), kept);
    // The counter tells how many cards were ever built, not how many exist, so it stays at 40 with
    // 39 rules left.
    EXPECT_EQ(full.cardsBuilt(), 40u);
}

}  // namespace
}  // namespace nuvek::test
