/*
 * Converts Qt key events into the key codes and input events the rules work with. A key first
 * becomes a name, found from its position or from its Qt key, and keyCode() turns that name into
 * the number, so both routes meet in one set of names. keyDownEvent() builds on virtualKeyCode()
 * and adds modifiers and repeat. isModifierOnlyKey() stands apart and lets a capture drop presses
 * that are not a key-down of their own.
 */
#include "ui/KeyEventTranslation.h"

#include <QGuiApplication>
#include <QKeyEvent>

#include <string_view>
#include <utility>

#include "rules/HotkeyText.h"

namespace nuvek {

namespace {

// Linux input (evdev) codes of the table's keys, by position on a US keyboard; X11 key codes
// are these plus 8.
constexpr std::pair<std::uint32_t, std::string_view> evdevKeys[] = {
    {1, "Escape"},  {2, "1"},      {3, "2"},       {4, "3"},       {5, "4"},    {6, "5"},
    {7, "6"},       {8, "7"},      {9, "8"},       {10, "9"},      {11, "0"},   {12, "-"},
    {13, "="},      {15, "Tab"},   {16, "Q"},      {17, "W"},      {18, "E"},   {19, "R"},
    {20, "T"},      {21, "Y"},     {22, "U"},      {23, "I"},      {24, "O"},   {25, "P"},
    {26, "["},      {27, "]"},     {28, "Return"}, {30, "A"},      {31, "S"},   {32, "D"},
    {33, "F"},      {34, "G"},     {35, "H"},      {36, "J"},      {37, "K"},   {38, "L"},
    {39, ";"},      {40, "'"},     {41, "`"},      {43, "\\"},     {44, "Z"},   {45, "X"},
    {46, "C"},      {47, "V"},     {48, "B"},      {49, "N"},      {50, "M"},   {51, ","},
    {52, "."},      {53, "/"},     {57, "Space"},  {59, "F1"},     {60, "F2"},  {61, "F3"},
    {62, "F4"},     {63, "F5"},    {64, "F6"},     {65, "F7"},     {66, "F8"},  {67, "F9"},
    {68, "F10"},    {87, "F11"},   {88, "F12"},    {96, "Return"}, {103, "Up"}, {105, "Left"},
    {106, "Right"}, {108, "Down"},
};

// Qt keys of the table's keys; shifted symbols name the key they are on.
constexpr std::pair<int, std::string_view> qtKeys[] = {
    {Qt::Key_Escape, "Escape"}, {Qt::Key_Tab, "Tab"},        {Qt::Key_Backtab, "Tab"},
    {Qt::Key_Return, "Return"}, {Qt::Key_Enter, "Return"},   {Qt::Key_Space, "Space"},
    {Qt::Key_Left, "Left"},     {Qt::Key_Right, "Right"},    {Qt::Key_Up, "Up"},
    {Qt::Key_Down, "Down"},     {Qt::Key_Minus, "-"},        {Qt::Key_Underscore, "-"},
    {Qt::Key_Equal, "="},       {Qt::Key_Plus, "="},         {Qt::Key_BracketLeft, "["},
    {Qt::Key_BraceLeft, "["},   {Qt::Key_BracketRight, "]"}, {Qt::Key_BraceRight, "]"},
    {Qt::Key_Backslash, "\\"},  {Qt::Key_Bar, "\\"},         {Qt::Key_Semicolon, ";"},
    {Qt::Key_Colon, ";"},       {Qt::Key_Apostrophe, "'"},   {Qt::Key_QuoteDbl, "'"},
    {Qt::Key_Comma, ","},       {Qt::Key_Less, ","},         {Qt::Key_Period, "."},
    {Qt::Key_Greater, "."},     {Qt::Key_Slash, "/"},        {Qt::Key_Question, "/"},
    {Qt::Key_QuoteLeft, "`"},   {Qt::Key_AsciiTilde, "`"},   {Qt::Key_Exclam, "1"},
    {Qt::Key_At, "2"},          {Qt::Key_NumberSign, "3"},   {Qt::Key_Dollar, "4"},
    {Qt::Key_Percent, "5"},     {Qt::Key_AsciiCircum, "6"},  {Qt::Key_Ampersand, "7"},
    {Qt::Key_Asterisk, "8"},    {Qt::Key_ParenLeft, "9"},    {Qt::Key_ParenRight, "0"},
};

// X11 code 38 becomes 38 - 8 = 30, which is "A". The name points at a string literal in the table,
// so the returned view stays valid.
std::optional<std::string_view> nameFromScanCode(std::uint32_t scanCode) {
    // The subtraction below is unsigned, so a code of 0 would wrap to a huge number. A code of 8
    // would give 0, which the table does not hold.
    if (scanCode <= 8) return std::nullopt;
    for (const auto& [code, name] : evdevKeys) {
        if (code == scanCode - 8) return name;
    }
    return std::nullopt;
}

std::optional<std::string> nameFromQtKey(int key) {
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return std::string(1, char('A' + (key - Qt::Key_A)));
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return std::string(1, char('0' + (key - Qt::Key_0)));
    // Qt numbers these keys in sequence: Key_F5 is 4 above Key_F1, and 4 + 1 gives "F5".
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12) return "F" + std::to_string(key - Qt::Key_F1 + 1);
    // Shift+Tab arrives as Key_Backtab, and Shift+1 on a US layout as Key_Exclam; the table leads
    // them back to "Tab" and "1", and Shift itself is left to the modifiers.
    for (const auto& [qtKey, name] : qtKeys) {
        if (qtKey == key) return std::string(name);
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::uint32_t> virtualKeyCode(const QKeyEvent& event) {
    // On X11 the scan code names the key's position whatever the layout; elsewhere (and for
    // synthetic events) the Qt key does.
    if (QGuiApplication::platformName() == QStringLiteral("xcb")) {
        // On a French layout the key right of Caps Lock types Q, yet its code 38 gives "A" here. A
        // position outside the table falls through to the Qt key: keypad 1 has code 87, so 79, and
        // with Num Lock on Key_1 names it.
        if (const auto name = nameFromScanCode(event.nativeScanCode())) return keyCode(*name);
    }
    if (const auto name = nameFromQtKey(event.key())) return keyCode(*name);
    return std::nullopt;
}

// Judged by the key that went down, not by the modifiers held: Ctrl+A has Key_A and gives false.
// The lock keys count as modifiers too, so KeyCaptureView drops them before its handler runs.
bool isModifierOnlyKey(const QKeyEvent& event) {
    switch (event.key()) {
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_Alt:
        case Qt::Key_AltGr:
        case Qt::Key_Meta:
        case Qt::Key_Super_L:
        case Qt::Key_Super_R:
        case Qt::Key_Hyper_L:
        case Qt::Key_Hyper_R:
        case Qt::Key_CapsLock:
        case Qt::Key_NumLock:
        case Qt::Key_ScrollLock:
            return true;
        default:
            return false;
    }
}

InputEvent keyDownEvent(const QKeyEvent& event) {
    InputEvent input;
    input.type = EventType::keyDown;
    // A key without a name still yields an event, marked with the unknown code.
    input.keyCode = virtualKeyCode(event).value_or(unknownVirtualKeyCode);
    input.autorepeat = event.isAutoRepeat() ? 1 : 0;
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    // Modifiers map by key, not by customary role: Ctrl stays control and does not become command,
    // which comes from Meta. The flags combine, so Ctrl+Shift sets two.
    if (modifiers & Qt::ControlModifier) input.flags |= kQuartzControl;
    if (modifiers & Qt::AltModifier) input.flags |= kQuartzOption;
    if (modifiers & Qt::ShiftModifier) input.flags |= kQuartzShift;
    if (modifiers & Qt::MetaModifier) input.flags |= kQuartzCommand;
    // Keypad Enter and the main Return key share the name "Return"; this flag tells them apart.
    if (modifiers & Qt::KeypadModifier) input.flags |= kQuartzNumericPad;
    return input;
}

}  // namespace nuvek
