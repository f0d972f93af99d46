#include "platform/x11/X11KeySymbols.h"

#include <xkbcommon/xkbcommon-keysyms.h>

#include <algorithm>
#include <array>

namespace nuvek {
namespace {

// Ordered by Carbon key code, so that both look-ups stay a scan of one small array.
constexpr std::array<CarbonKeySym, 79> table{{
    {0, XKB_KEY_a},          {1, XKB_KEY_s},          {2, XKB_KEY_d},
    {3, XKB_KEY_f},          {4, XKB_KEY_h},          {5, XKB_KEY_g},
    {6, XKB_KEY_z},          {7, XKB_KEY_x},          {8, XKB_KEY_c},
    {9, XKB_KEY_v},          {11, XKB_KEY_b},         {12, XKB_KEY_q},
    {13, XKB_KEY_w},         {14, XKB_KEY_e},         {15, XKB_KEY_r},
    {16, XKB_KEY_y},         {17, XKB_KEY_t},         {18, XKB_KEY_1},
    {19, XKB_KEY_2},         {20, XKB_KEY_3},         {21, XKB_KEY_4},
    {22, XKB_KEY_6},         {23, XKB_KEY_5},         {24, XKB_KEY_equal},
    {25, XKB_KEY_9},         {26, XKB_KEY_7},         {27, XKB_KEY_minus},
    {28, XKB_KEY_8},         {29, XKB_KEY_0},         {30, XKB_KEY_bracketright},
    {31, XKB_KEY_o},         {32, XKB_KEY_u},         {33, XKB_KEY_bracketleft},
    {34, XKB_KEY_i},         {35, XKB_KEY_p},         {36, XKB_KEY_Return},
    {37, XKB_KEY_l},         {38, XKB_KEY_j},         {39, XKB_KEY_apostrophe},
    {40, XKB_KEY_k},         {41, XKB_KEY_semicolon}, {42, XKB_KEY_backslash},
    {43, XKB_KEY_comma},     {44, XKB_KEY_slash},     {45, XKB_KEY_n},
    {46, XKB_KEY_m},         {47, XKB_KEY_period},    {48, XKB_KEY_Tab},
    {49, XKB_KEY_space},     {50, XKB_KEY_grave},     {51, XKB_KEY_BackSpace},
    {53, XKB_KEY_Escape},    {54, XKB_KEY_Super_R},   {55, XKB_KEY_Super_L},
    {56, XKB_KEY_Shift_L},   {57, XKB_KEY_Caps_Lock}, {58, XKB_KEY_Alt_L},
    {59, XKB_KEY_Control_L}, {60, XKB_KEY_Shift_R},   {61, XKB_KEY_Alt_R},
    {62, XKB_KEY_Control_R}, {96, XKB_KEY_F5},        {97, XKB_KEY_F6},
    {98, XKB_KEY_F7},        {99, XKB_KEY_F3},        {100, XKB_KEY_F8},
    {101, XKB_KEY_F9},       {103, XKB_KEY_F11},      {109, XKB_KEY_F10},
    {111, XKB_KEY_F12},      {118, XKB_KEY_F4},       {120, XKB_KEY_F2},
    {122, XKB_KEY_F1},       {123, XKB_KEY_Left},     {124, XKB_KEY_Right},
    {125, XKB_KEY_Down},     {126, XKB_KEY_Up},       {117, XKB_KEY_Delete},
    {76, XKB_KEY_KP_Enter},
}};

}  // namespace

std::span<const CarbonKeySym> carbonKeySyms() {
    return table;
}

std::optional<std::uint32_t> keysymForCarbonKeyCode(std::uint32_t carbonKeyCode) {
    const auto found = std::find_if(table.begin(), table.end(), [&](const CarbonKeySym& entry) {
        return entry.carbonKeyCode == carbonKeyCode;
    });
    if (found == table.end()) return std::nullopt;
    return found->keysym;
}

std::optional<std::uint32_t> carbonKeyCodeForKeysym(std::uint32_t keysym) {
    // Letters may come upper-case (a keymap whose first level is the capital).
    if (keysym >= XKB_KEY_A && keysym <= XKB_KEY_Z) keysym += XKB_KEY_a - XKB_KEY_A;
    // Some keymaps put Meta or Hyper where Super is; Alt Gr stays out (it types, it is no Option).
    if (keysym == XKB_KEY_Meta_L) keysym = XKB_KEY_Alt_L;
    if (keysym == XKB_KEY_Meta_R) keysym = XKB_KEY_Alt_R;
    const auto found = std::find_if(table.begin(), table.end(), [&](const CarbonKeySym& entry) {
        return entry.keysym == keysym;
    });
    if (found == table.end()) return std::nullopt;
    return found->carbonKeyCode;
}

std::uint16_t x11ModifiersFromCarbon(std::uint32_t carbonModifiers) {
    std::uint16_t mods = 0;
    if (carbonModifiers & carbonmod::control) mods |= x11mod::control;
    if (carbonModifiers & carbonmod::option) mods |= x11mod::mod1;
    if (carbonModifiers & carbonmod::shift) mods |= x11mod::shift;
    if (carbonModifiers & carbonmod::command) mods |= x11mod::mod4;
    return mods;
}

std::uint16_t x11ModifiersFromQuartz(std::uint64_t quartzFlags) {
    std::uint16_t mods = 0;
    if (quartzFlags & quartzflag::control) mods |= x11mod::control;
    if (quartzFlags & quartzflag::option) mods |= x11mod::mod1;
    if (quartzFlags & quartzflag::shift) mods |= x11mod::shift;
    if (quartzFlags & quartzflag::command) mods |= x11mod::mod4;
    return mods;
}

}  // namespace nuvek
