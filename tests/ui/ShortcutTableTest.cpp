/*
 * Puts the shortcut table on screen over a model of hand-made rules and checks both directions:
 * what the table lists and shows for a module, and what clicks, typing and recorded keys do to the
 * model and the rules file. Tests build rules with rule(), show them with showTable() and find
 * rows by rule id. The model and the file are read straight after an input, the rows after
 * flush(). Several tests also compare rowsBuilt() or row pointers, because a refresh must update
 * the rows it has rather than make new ones.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "rules/ShortcutItemJson.h"
#include "support/ui/UiFixture.h"
#include "ui/ActionMenu.h"
#include "ui/ClampedLabel.h"
#include "ui/HotkeyCell.h"
#include "ui/ModelRefresh.h"
#include "ui/ShortcutFeatureCell.h"
#include "ui/ShortcutRow.h"
#include "ui/ShortcutTableHeaderRow.h"
#include "ui/ShortcutTableView.h"
#include "ui/controls/CapsuleLabel.h"
#include "ui/controls/InlineTextField.h"

namespace nuvek::test {
namespace {

class Table : public UiFixture {
  protected:
    // An empty name falls back to the id, so rule("b", ..., "") is named "b". The name is taken
    // from id before id is moved into the item; the other order would read a moved-from string.
    static ShortcutItem rule(std::string id, ShortcutAction action, std::string scope,
                             std::string target, std::string name = "") {
        ShortcutItem item =
            makeRule(name.empty() ? id : name, "K", {"command"}, action, std::move(target));
        item.id = std::move(id);
        item.scope = std::move(scope);
        return item;
    }
    // A file that can't be decoded gives an empty list, so the at() calls in the tests throw and
    // fail the test instead of passing on missing data.
    std::vector<ShortcutItem> rulesOnDisk() {
        auto decoded = decodeShortcutItemsDocument(readTextFile(rulesFile()));
        return decoded ? *decoded : std::vector<ShortcutItem>{};
    }
    // A table on screen at the main window's table size.
    std::unique_ptr<ShortcutTableView> showTable(AppModel& m, const std::string& module) {
        // Made before the table, which takes it by reference.
        refresh_ = std::make_unique<ModelRefresh>(m.objectWillChange);
        auto table = std::make_unique<ShortcutTableView>(m, *refresh_, module);
        table->resize(1084, 480);
        table->show();
        flush();
        return table;
    }
    // A fixture member, so the refresh given to the table shown last is still there when the
    // test's local table is destroyed.
    std::unique_ptr<ModelRefresh> refresh_;
};

TEST_F(Table, ListsTheRulesOfItsModuleWithTagsAndDescriptions) {
    // Rules are sorted into modules by more than their action: "b" and "e" both open apps, yet "b"
    // belongs to the launcher and "e", with its system scope, to the main list. "d" goes to the
    // plugins by its "plugin:" target.
    AppModel& m = modelWithRules({
        rule("a", ShortcutAction::windowPreset, "窗口", "leftHalf", "1/2 左分屏"),
        rule("b", ShortcutAction::openApp, "全部应用", "bundle:com.tencent.xinWeChat", "打开 微信"),
        rule("c", ShortcutAction::insertText, "常用脚本", "你好"),
        rule("d", ShortcutAction::runShell, "插件", "plugin:x.sh"),
        rule("e", ShortcutAction::openApp, " 系统辅助 ", "bundle:com.example", "打开 辅助"),
    });
    auto table = showTable(m, "功能快捷键");
    EXPECT_EQ(table->listedIDs(), (std::vector<std::string>{"a", "c", "e"}));
    ShortcutRow* row = table->row("a");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->height(), 62);
    EXPECT_EQ(row->featureCell()->nameField()->text(), "1/2 左分屏");
    EXPECT_EQ(row->featureCell()->tag()->text(), "窗口");
    EXPECT_EQ(row->hotkeyCell()->text(), "⌘ + K");
    EXPECT_EQ(row->descriptionLabel()->text(), "把当前窗口放到屏幕左半边。");
    EXPECT_TRUE(row->enabledBox()->isChecked());
    // The scope is " 系统辅助 " with blanks around it, and must still get the short tag.
    EXPECT_EQ(table->row("e")->featureCell()->tag()->text(), "系统");
    EXPECT_EQ(ActionMenu::title(m.items->at(2)), "常用脚本");

    auto launcher = showTable(m, "App 启动器");
    EXPECT_EQ(launcher->listedIDs(), (std::vector<std::string>{"b"}));
    auto plugins = showTable(m, "内置插件");
    EXPECT_EQ(plugins->listedIDs(), (std::vector<std::string>{"d"}));
    auto empty = showTable(m, "快捷短语");
    EXPECT_TRUE(empty->listedIDs().empty());
    // A module without rules must not build a single row.
    EXPECT_EQ(empty->rowsBuilt(), 0u);
}

TEST_F(Table, HeaderTitlesSitTenPointsFurtherRightPerColumn) {
    ShortcutTableHeaderRow header(17);
    const auto titles = header.titles();
    const double rowStarts[] = {0, 46, 218, 518, 630};
    const char* const names[] = {"启用", "功能", "快捷键", "执行", "说明"};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(titles[i].first, names[i]);
        // The shift grows by ten for each column: the third title is expected at 218 + 30 = 248,
        // the fifth at 630 + 50 = 680.
        EXPECT_DOUBLE_EQ(titles[i].second - rowStarts[i], 10.0 * double(i + 1));
    }
    EXPECT_EQ(header.height(), 38);
}

TEST_F(Table, CheckBoxSwitchesSelectsSavesAndRegistersAgain) {
    AppModel& m = modelWithRules({rule("a", ShortcutAction::windowPreset, "窗口", "leftHalf"),
                                  rule("b", ShortcutAction::windowPreset, "窗口", "center")});
    auto table = showTable(m, "功能快捷键");
    QTest::mouseClick(table->row("b")->enabledBox(), Qt::LeftButton);
    EXPECT_FALSE(m.items->at(1).enabled);
    EXPECT_EQ(*m.selectedID, "b");
    // The file is already written when the click returns, with no flush in between.
    EXPECT_FALSE(rulesOnDisk().at(1).enabled);
    flush();
    EXPECT_TRUE(table->row("b")->isSelected());
    EXPECT_FALSE(table->row("b")->enabledBox()->isChecked());
}

TEST_F(Table, EveryTypedCharacterRenamesSelectsAndSavesWithoutRebuildingTheRow) {
    AppModel& m = modelWithRules({rule("a", ShortcutAction::windowPreset, "窗口", "leftHalf"),
                                  rule("b", ShortcutAction::windowPreset, "窗口", "center", "")});
    auto table = showTable(m, "功能快捷键");
    ASSERT_TRUE(activate(*table));
    ShortcutRow* row = table->row("b");
    // Taken before the typing, so that a row rebuilt by any keystroke shows up as a higher count.
    const std::size_t built = table->rowsBuilt();
    InlineTextField* field = row->featureCell()->nameField();
    QTest::mouseClick(field, Qt::LeftButton);
    // With the old name selected, the first key replaces it: the name goes from "b" to "x" and
    // then to "xy".
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("xy"));
    EXPECT_EQ(m.items->at(1).name, "xy");
    EXPECT_EQ(*m.selectedID, "b");
    EXPECT_EQ(rulesOnDisk().at(1).name, "xy");
    flush();
    // The same pointer means the same widget; a rebuilt row would cost the user the focus and the
    // cursor in mid-word.
    EXPECT_EQ(table->row("b"), row);
    EXPECT_EQ(table->rowsBuilt(), built);
    EXPECT_EQ(field->text(), "xy");

    // A change from elsewhere while the user types does not overwrite the field.
    field->setFocus();
    // The rest only means something while the field has the focus, so the test stops here without
    // it.
    ASSERT_TRUE(field->hasFocus());
    field->setCursorPosition(1);
    m.items.mutate([](std::vector<ShortcutItem>& items) { items[1].name = "外部"; });
    flush();
    EXPECT_EQ(field->text(), "xy");
    EXPECT_EQ(field->cursorPosition(), 1);
}

TEST_F(Table, KeyCellStartsRecordingAndHandsKeysToTheModel) {
    AppModel& m = modelWithRules({rule("a", ShortcutAction::windowPreset, "窗口", "leftHalf")});
    auto table = showTable(m, "功能快捷键");
    // Qt gives widgets the keyboard focus only in the active window, and hasFocus() is checked
    // below.
    QApplication::setActiveWindow(table.get());
    HotkeyCell* cell = table->row("a")->hotkeyCell();
    QTest::mouseClick(cell, Qt::LeftButton);
    EXPECT_EQ(*m.selectedID, "a");
    // The model starts recording with the click itself; the cell shows it after the flush.
    EXPECT_TRUE(m.isRecording("a"));
    flush();
    EXPECT_TRUE(cell->isActive());
    EXPECT_TRUE(cell->captureView()->hasFocus());
    EXPECT_TRUE(cell->captureView()->property("capturesKeys").toBool());
    EXPECT_EQ(cell->shownText(), "按下组合键");
    EXPECT_EQ(symbolOf(cell), "record.circle.fill");
    // Escape cancels through the model.
    QTest::keyClick(cell->captureView(), Qt::Key_Escape);
    EXPECT_FALSE(m.isRecording("a"));
    EXPECT_EQ(*m.statusMessage, "已取消录制。");
    flush();
    EXPECT_FALSE(cell->isActive());
    EXPECT_EQ(cell->shownText(), "⌘ + K");

    QTest::mouseClick(cell, Qt::LeftButton);
    // No flush is needed before this key: the model is already recording, and the key goes
    // straight to the capture view.
    QTest::keyClick(cell->captureView(), Qt::Key_J, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_FALSE(m.isRecording("a"));
    EXPECT_EQ(m.items->at(0).key, "J");
    EXPECT_EQ(m.items->at(0).modifiers, (std::vector<std::string>{"control", "option"}));
    flush();
    // The cell shows control and option together as "Caps", while the model keeps the two
    // modifiers apart.
    EXPECT_EQ(cell->shownText(), "Caps + J");
}

TEST_F(Table, ClickingARowOutsideItsControlsSelectsIt) {
    AppModel& m = modelWithRules({rule("a", ShortcutAction::windowPreset, "窗口", "leftHalf"),
                                  rule("b", ShortcutAction::windowPreset, "窗口", "center")});
    auto table = showTable(m, "功能快捷键");
    ShortcutRow* row = table->row("b");
    // 40 from the right edge and at half of the row's height of 62, a point clear of the controls.
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(row->width() - 40, 31));
    EXPECT_EQ(*m.selectedID, "b");
    flush();
    EXPECT_TRUE(row->isSelected());
    EXPECT_FALSE(table->row("a")->isSelected());
}

TEST_F(Table, RowsAreBuiltAsTheyScrollIntoViewAndRefreshesRebuildNone) {
    std::vector<ShortcutItem> rules;
    for (int i = 0; i < 500; ++i) {
        rules.push_back(rule("r" + std::to_string(i), ShortcutAction::windowPreset, "窗口",
                             "leftHalf", "规则 " + std::to_string(i)));
    }
    AppModel& m = modelWithRules(rules);
    auto table = showTable(m, "功能快捷键");
    const std::size_t built = table->rowsBuilt();
    EXPECT_GT(built, 0u);
    // At 62 a row, a table 480 high shows about eight rows, so 40 leaves room for rows built ahead
    // but not for all 500.
    EXPECT_LT(built, 40u);

    m.items.mutate([](std::vector<ShortcutItem>& items) { items[3].name = "改名"; });
    flush();
    EXPECT_EQ(table->rowsBuilt(), built);
    EXPECT_EQ(table->row("r3")->featureCell()->nameField()->text(), "改名");

    // Removing one rule keeps every other row where it was built; only the row that moves up
    // into view is new.
    ShortcutRow* second = table->row("r2");
    // Erases "r1", so "r2" moves up from y 124 to 62 and must do so as the same widget.
    m.items.mutate([](std::vector<ShortcutItem>& items) { items.erase(items.begin() + 1); });
    flush();
    EXPECT_LE(table->rowsBuilt(), built + 1);
    EXPECT_EQ(table->row("r1"), nullptr);
    EXPECT_EQ(table->row("r2"), second);
    EXPECT_EQ(second->y(), 62);

    // Puts index 300 at the top, which is "r301" now that "r1" is gone. "r310" starts 9 × 62 = 558
    // further down, beyond the table's height of 480, so rows must also be built somewhat past the
    // visible edge.
    table->scrollArea()->verticalScrollBar()->setValue(62 * 300);
    flush();
    ASSERT_NE(table->row("r310"), nullptr);
    // The count covers both ends of the jump; the hundreds of rows passed over must not have been
    // built.
    EXPECT_LT(table->rowsBuilt(), 100u);
}

TEST_F(Table, ARepeatedIdShowsItsFirstRuleUntilIdsChangeInPlace) {
    // The first "a" is not itself a rule of this module: under its later id "z" it is not listed.
    // The id "a" is listed for "乙", but its row shows the first rule with that id, "甲".
    AppModel& m = modelWithRules({rule("a", ShortcutAction::insertText, "App", "你好", "甲"),
                                  rule("a", ShortcutAction::windowPreset, "窗口", "center", "乙"),
                                  rule("b", ShortcutAction::windowPreset, "窗口", "center", "丙")});
    auto table = showTable(m, "功能快捷键");
    EXPECT_EQ(table->listedIDs(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(table->row("a")->featureCell()->nameField()->text(), "甲");

    // Same number of rules, another id: the listing follows.
    m.items.mutate([](std::vector<ShortcutItem>& items) { items[0].id = "z"; });
    flush();
    EXPECT_EQ(table->row("a")->featureCell()->nameField()->text(), "乙");
    // The ids go from z, a, b to z, b, a: the same set in another order, which the listing and the
    // rows' positions must follow.
    m.items.mutate([](std::vector<ShortcutItem>& items) { std::swap(items[1], items[2]); });
    flush();
    EXPECT_EQ(table->listedIDs(), (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(table->row("b")->y(), 0);
}

}  // namespace
}  // namespace nuvek::test
