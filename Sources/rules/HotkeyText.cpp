/*
 * Translates key combinations between typed text, display text, key names with their codes, and
 * modifier masks. One key table, built on first use, backs the name and code lookups and the
 * parser's last check, while a second small table ties each modifier word to its masks. Parsing
 * rewrites symbols and aliases into blank-separated words, takes the last piece as the key and the
 * rest as modifiers. Display text goes the other way, so a new short form there needs a matching
 * step in the parser.
 */
#include "rules/HotkeyText.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "rules/Joined.h"
#include "rules/ShortcutItem.h"
#include "rules/Utf8Text.h"

namespace nuvek {

namespace {

// The views in all four members point at string literals, so they stay valid when the tables are
// moved and for as long as the program runs.
struct KeyTables {
    std::vector<std::pair<std::string_view, std::uint32_t>> pairs;
    std::unordered_map<std::string_view, std::uint32_t> codesByName;
    std::unordered_map<std::uint32_t, std::string_view> namesByCode;
    // Display spellings that differ from the name ("Esc"), back to the name.
    std::unordered_map<std::string_view, std::string_view> namesByDisplay;
};

// Built on first use; the tap thread and the main thread only read it afterwards.
const KeyTables& keyTables() {
    // Initialization of a local static runs once even when two threads arrive together: the second
    // waits until the tables are complete. That is why the readers need no lock.
    static const KeyTables tables = [] {
        KeyTables built;
        built.pairs = {
            {"A", 0},       {"S", 1},      {"D", 2},       {"F", 3},      {"H", 4},
            {"G", 5},       {"Z", 6},      {"X", 7},       {"C", 8},      {"V", 9},
            {"B", 11},      {"Q", 12},     {"W", 13},      {"E", 14},     {"R", 15},
            {"Y", 16},      {"T", 17},     {"1", 18},      {"2", 19},     {"3", 20},
            {"4", 21},      {"6", 22},     {"5", 23},      {"=", 24},     {"9", 25},
            {"7", 26},      {"-", 27},     {"8", 28},      {"0", 29},     {"]", 30},
            {"O", 31},      {"U", 32},     {"[", 33},      {"I", 34},     {"P", 35},
            {"Return", 36}, {"L", 37},     {"J", 38},      {"'", 39},     {"K", 40},
            {";", 41},      {"\\", 42},    {",", 43},      {"/", 44},     {"N", 45},
            {"M", 46},      {".", 47},     {"Tab", 48},    {"Space", 49}, {"`", 50},
            {"Escape", 53}, {"Left", 123}, {"Right", 124}, {"Down", 125}, {"Up", 126},
            {"F1", 122},    {"F2", 120},   {"F3", 99},     {"F4", 118},   {"F5", 96},
            {"F6", 97},     {"F7", 98},    {"F8", 100},    {"F9", 101},   {"F10", 109},
            {"F11", 103},   {"F12", 111},
        };
        for (const auto& [name, code] : built.pairs) {
            built.codesByName.emplace(name, code);
            built.namesByCode.emplace(code, name);
            // The reverse display map is derived from prettyKey(), so a new display spelling there
            // becomes readable by the parser without a change here. For "Escape" it stores "Esc"
            // to "Escape"; names shown unchanged get no entry.
            const std::string_view display = ShortcutItem::prettyKey(name);
            if (display != name) built.namesByDisplay.emplace(display, name);
        }
        return built;
    }();
    return tables;
}

// One row per modifier, read by the functions that convert in either direction, so words and masks
// cannot drift apart between them.
struct ModifierBits {
    std::string_view word;
    std::uint64_t quartz;
    std::uint32_t carbon;
};

// In the order of modifierOrder.
constexpr ModifierBits kModifierBits[] = {
    {"control", kQuartzControl, kCarbonControl},
    {"option", kQuartzOption, kCarbonOption},
    {"shift", kQuartzShift, kCarbonShift},
    {"command", kQuartzCommand, kCarbonCommand},
};

bool contains(const std::vector<std::string>& words, std::string_view word) {
    return std::find(words.begin(), words.end(), word) != words.end();
}

char asciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Replaces every occurrence of `pattern` (given in lower case); with `ignoreCase` ASCII letters
// match either case. Bytes of multi-byte scalars are never ASCII letters, so matching byte by
// byte cannot cut a scalar.
std::string replaceAll(std::string_view text, std::string_view pattern,
                       std::string_view replacement, bool ignoreCase) {
    // `pattern` must not be empty: it would match without moving `offset`, and the loop would
    // never end. Inserted text goes straight to the result and is not searched again in the same
    // pass.
    std::string result;
    result.reserve(text.size());
    std::size_t offset = 0;
    while (offset < text.size()) {
        const bool matches = text.size() - offset >= pattern.size() &&
                             std::equal(pattern.begin(), pattern.end(), text.begin() + offset,
                                        [ignoreCase](char p, char t) {
                                            return p == (ignoreCase ? asciiLower(t) : t);
                                        });
        if (matches) {
            result += replacement;
            offset += pattern.size();
        } else {
            result += text[offset++];
        }
    }
    return result;
}

// Maps a spelling in any ASCII case to its canonical word. The result views a literal, not
// `piece`, so it outlives the argument.
std::optional<std::string_view> modifierWord(std::string piece) {
    std::transform(piece.begin(), piece.end(), piece.begin(), asciiLower);
    if (piece == "control" || piece == "ctrl" || piece == "^") return "control";
    if (piece == "option" || piece == "opt" || piece == "alt") return "option";
    if (piece == "shift") return "shift";
    if (piece == "command" || piece == "cmd") return "command";
    return std::nullopt;
}

}  // namespace

std::optional<std::uint32_t> keyCode(std::string_view name) {
    const auto& map = keyTables().codesByName;
    const auto found = map.find(name);
    if (found == map.end()) return std::nullopt;
    return found->second;
}

std::optional<std::string_view> keyName(std::uint32_t code) {
    const auto& map = keyTables().namesByCode;
    const auto found = map.find(code);
    if (found == map.end()) return std::nullopt;
    return found->second;
}

const std::vector<std::pair<std::string_view, std::uint32_t>>& keyTable() {
    return keyTables().pairs;
}

std::vector<std::string> modifierNames(std::uint64_t flags) {
    std::vector<std::string> words;
    // Walking the table rather than the bits gives the canonical order: flags 0x120000 yield
    // "shift", then "command".
    for (const auto& bits : kModifierBits) {
        if (flags & bits.quartz) words.emplace_back(bits.word);
    }
    return words;
}

// The reverse of modifierNames(). Words outside the table add nothing and repeats are harmless,
// since the bits are or-ed: "control" and "shift" give 0x60000.
std::uint64_t cgModifiers(const std::vector<std::string>& words) {
    std::uint64_t flags = 0;
    for (const auto& bits : kModifierBits) {
        if (contains(words, bits.word)) flags |= bits.quartz;
    }
    return flags;
}

// Same walk as cgModifiers() with the other column; "command" and "shift" give 0x300. The two
// kinds of mask use different bits and must not be mixed.
std::uint32_t carbonModifiers(const std::vector<std::string>& words) {
    std::uint32_t flags = 0;
    for (const auto& bits : kModifierBits) {
        if (contains(words, bits.word)) flags |= bits.carbon;
    }
    return flags;
}

// Example: "cmd+shift+K" becomes "cmd shift K". "K" is split off as the key, the other pieces give
// "command" and "shift", and the result lists them as "shift", "command".
std::optional<ParsedHotkey> parseHotkeyText(std::string_view text) {
    std::string spaced = replaceAll(text, "+", " ", false);
    // "Caps" and "CL" both stand for the pair that the Caps Lock remap produces.
    spaced = replaceAll(spaced, "caps", " control option ", true);
    spaced = replaceAll(spaced, "cl", " control option ", true);
    // The blanks around each word split symbols typed without a separator: "⌃⌥⌘E" falls into the
    // four pieces "control", "option", "command" and "E".
    spaced = replaceAll(spaced, "⌃", " control ", false);
    spaced = replaceAll(spaced, "⌥", " option ", false);
    spaced = replaceAll(spaced, "⇧", " shift ", false);
    spaced = replaceAll(spaced, "⌘", " command ", false);

    std::vector<std::string> pieces = splitAtWhitespace(spaced);
    // Empty or blank input ends here, which also guarantees that back() below has an element.
    if (pieces.empty()) return std::nullopt;

    std::string key = std::move(pieces.back());
    pieces.pop_back();
    std::vector<std::string> found;
    for (auto& piece : pieces) {
        // A piece before the key that is no modifier word is skipped and does not fail the parse.
        if (auto word = modifierWord(std::move(piece))) found.emplace_back(*word);
    }
    ParsedHotkey parsed;
    // Collecting in modifierOrder sorts the words and drops repeats: "Caps+ctrl+E" finds "control"
    // twice but stores it once. Equality of ParsedHotkey relies on this, as it compares the lists
    // element by element.
    for (std::string_view word : modifierOrder) {
        if (contains(found, word)) parsed.modifiers.emplace_back(word);
    }
    // Only a single letter is raised to the table's upper case. Longer names must be typed
    // exactly: "k" is accepted as "K", but "space" is not "Space".
    if (key.size() == 1 && key[0] >= 'a' && key[0] <= 'z')
        key[0] = static_cast<char>(key[0] - 'a' + 'A');
    // What displayHotkeyText() wrote must read back: "Esc" is the key named "Escape".
    const auto& byDisplay = keyTables().namesByDisplay;
    if (const auto named = byDisplay.find(key); named != byDisplay.end()) key = named->second;
    if (!keyCode(key)) return std::nullopt;
    parsed.key = std::move(key);
    return parsed;
}

std::string displayHotkeyText(std::string_view key, const std::vector<std::string>& modifiers) {
    std::vector<std::string_view> parts;
    const bool control = contains(modifiers, "control");
    const bool option = contains(modifiers, "option");
    // Control and option together collapse into one part, which the parser expands again. With
    // command and the key "Escape" the text is "Caps + ⌘ + Esc".
    if (control && option) {
        parts.push_back("Caps");
    } else {
        if (control) parts.push_back("⌃");
        if (option) parts.push_back("⌥");
    }
    if (contains(modifiers, "shift")) parts.push_back("⇧");
    if (contains(modifiers, "command")) parts.push_back("⌘");
    parts.push_back(ShortcutItem::prettyKey(key));
    return joined(parts, " + ");
}

std::string hotkeySignature(std::string_view key, const std::vector<std::string>& modifiers) {
    // Sorting a copy makes the text independent of the order of `modifiers`. The order is
    // alphabetical, not that of modifierOrder, and repeated words stay. Without modifiers the text
    // is "+" and the key, such as "+K".
    std::vector<std::string> sorted = modifiers;
    std::sort(sorted.begin(), sorted.end());
    return joined(sorted, "+") + "+" + std::string(key);
}

bool requiresModifier(std::string_view key) {
    if (key.size() < 2 || key[0] != 'F') return true;
    // A decimal integer: ASCII digits only, leading zeros allowed ("F01" is F1).
    std::uint32_t value = 0;
    for (char c : key.substr(1)) {
        if (c < '0' || c > '9') return true;
        value = value * 10 + static_cast<std::uint32_t>(c - '0');
        // Leaving as soon as the value passes 12 also keeps a long run of digits from overflowing.
        // "F12" reaches 12 and needs no modifier; "F13" stops here, and "F0" fails the last test.
        if (value > 12) return true;
    }
    return value < 1;
}

// Accepts F1 to F12 through requiresModifier() and then the seven listed names. Keys that type a
// character, such as "A" or "Space", are refused.
bool canUseBareSendShortcut(std::string_view key) {
    if (!requiresModifier(key)) return true;
    constexpr std::string_view kBareKeys[] = {"Escape", "Return", "Tab", "Left",
                                              "Right",  "Up",     "Down"};
    return std::find(std::begin(kBareKeys), std::end(kBareKeys), key) != std::end(kBareKeys);
}

std::uint32_t fourCharCode(std::string_view text) {
    std::uint32_t code = 0;
    std::size_t offset = 0;
    for (int count = 0; count < 4 && offset < text.size(); ++count) {
        // nextScalar() moves `offset` on, so the loop takes up to four scalars, not bytes. Each
        // shifts the earlier ones up by eight bits: "AB" gives 0x4142. Shorter text is not padded,
        // and empty text gives 0.
        code = (code << 8) + static_cast<std::uint32_t>(nextScalar(text, offset));
    }
    return code;
}

}  // namespace nuvek
