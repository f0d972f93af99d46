/*
 * Follows a key press from Qt to the hotkey code: translation into Mac key codes and flags, the
 * view that catches keys, and the cell that shows the result. The capture tests need real focus,
 * so the window is shown and activated and pending events are processed before any key is sent.
 */
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

#include "rules/HotkeyText.h"
#include "support/ui/UiFixture.h"
#include "ui/HotkeyCell.h"
#include "ui/KeyCaptureView.h"
#include "ui/KeyEventTranslation.h"

namespace nuvek::test {
namespace {

TEST(KeyEventTranslationTest, KeysAndModifiersBecomeMacCodesAndFlags) {
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        std::optional<std::string_view> name;
        std::uint64_t flags;
    };
    // The code stands for the key, not the character typed: Shift with ! is the key "1", and ? is
    // "/". Qt reports Shift+Tab as Key_Backtab, which must come back as Tab. Backspace has no
    // name, which is nullopt and not an empty text.
    const Case cases[] = {
        {Qt::Key_E, Qt::ControlModifier | Qt::AltModifier, "E", kQuartzControl | kQuartzOption},
        {Qt::Key_Exclam, Qt::ShiftModifier | Qt::MetaModifier, "1", kQuartzShift | kQuartzCommand},
        {Qt::Key_F5, Qt::NoModifier, "F5", 0},
        {Qt::Key_Enter, Qt::KeypadModifier, "Return", kQuartzNumericPad},
        {Qt::Key_Backtab, Qt::ShiftModifier, "Tab", kQuartzShift},
        {Qt::Key_Question, Qt::ShiftModifier, "/", kQuartzShift},
        {Qt::Key_Backspace, Qt::NoModifier, std::nullopt, 0},
    };
    for (const Case& c : cases) {
        QKeyEvent event(QEvent::KeyPress, c.key, c.modifiers);
        const InputEvent input = keyDownEvent(event);
        EXPECT_EQ(input.type, EventType::keyDown);
        EXPECT_EQ(input.flags, c.flags) << c.key;
        const auto name = keyName(std::uint32_t(input.keyCode));
        EXPECT_EQ(name, c.name) << c.key;
    }
    EXPECT_TRUE(isModifierOnlyKey(QKeyEvent(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier)));
}

TEST(KeyCapture, EveryKeyIncludingTabGoesToTheHandlerAndNowhereElse) {
    QWidget window;
    // The line edits on either side are where Tab could move the focus or a stray key could end
    // up.
    auto* before = new QLineEdit(&window);
    auto* capture = new KeyCaptureView(&window);
    auto* after = new QLineEdit(&window);
    capture->setGeometry(0, 40, 100, 30);
    after->move(0, 80);
    std::vector<int> keys;
    capture->setOnKeyDown([&](const QKeyEvent& event) { keys.push_back(event.key()); });
    window.show();
    QApplication::setActiveWindow(&window);
    capture->setActive(true);
    QCoreApplication::processEvents();
    ASSERT_TRUE(capture->hasFocus());
    // Qt would normally use Tab to move the focus on, so the view has to take it before that
    // happens.
    QTest::keyClick(capture, Qt::Key_Tab);
    QTest::keyClick(capture, Qt::Key_Left);
    QTest::keyClick(capture, Qt::Key_Shift);  // a modifier alone is no key-down
    EXPECT_TRUE(capture->hasFocus());
    EXPECT_EQ(keys, (std::vector<int>{Qt::Key_Tab, Qt::Key_Left}));
    EXPECT_TRUE(before->text().isEmpty());
    EXPECT_TRUE(after->text().isEmpty());

    // Inactive: it keeps the focus and still hands keys on; without a handler they are dropped.
    capture->setActive(false);
    // The third key recorded, after Tab and Left. B comes when no handler is set, so the count
    // stays at 3.
    QTest::keyClick(capture, Qt::Key_A);
    EXPECT_EQ(keys.back(), Qt::Key_A);
    capture->setOnKeyDown({});
    QTest::keyClick(capture, Qt::Key_B);
    EXPECT_EQ(keys.size(), 3u);
}

TEST(KeyCapture, HotkeyCellShowsThePromptWhileActiveAndClicksRunTheActionEachTime) {
    HotkeyCell cell;
    cell.resize(300, 44);
    int clicks = 0;
    cell.setAction([&] { ++clicks; });
    cell.setState(QStringLiteral("⌘ + K"), false);
    EXPECT_EQ(cell.shownText(), "⌘ + K");
    EXPECT_EQ(cell.property("systemSymbol").toString(), "keyboard");
    cell.show();
    // One click while idle and one while capturing, and both must run the action. The prompt hides
    // the hotkey text passed to setState for as long as the cell is active.
    QTest::mouseClick(&cell, Qt::LeftButton);
    cell.setState(QStringLiteral("⌘ + K"), true);
    EXPECT_EQ(cell.shownText(), "按下组合键");
    EXPECT_EQ(cell.property("systemSymbol").toString(), "record.circle.fill");
    QTest::mouseClick(&cell, Qt::LeftButton);
    EXPECT_EQ(clicks, 2);
}

}  // namespace
}  // namespace nuvek::test
