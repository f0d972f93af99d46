/*
 * Reads the outside application's preference file into a snapshot and converts its loosely typed
 * entries. Loading goes from file to bytes to dictionary, and a failure on the way returns the
 * profile with its default values. The converters accept several stored types, and an entry that
 * is missing or of another type becomes false or no number.
 */
#include "scroll/LegacyScrollProfile.h"

#include <ctype.h>
#include <locale.h>

#include <cmath>
#include <cstdlib>

#include "platform/FileIO.h"
#include "platform/PlistCodec.h"

namespace nuvek {

namespace {

// The C locale, made once: the user's locale must not turn "3,5" into a number or "3.5" into
// none.
locale_t cLocale() {
    // A function-local static is initialised once even when threads arrive together. It is kept
    // for the life of the process.
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t{});
    return locale;
}

std::optional<double> finite(double value) {
    // Infinity or not-a-number would reach the engine as a speed or step it cannot use.
    if (!std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<double> numberInText(const std::string& text) {
    // strtod_l skips leading blanks by itself, so they are refused here. An empty text must be
    // stopped too: nothing would be read, and the end check below would still pass.
    if (text.empty() || isspace_l(static_cast<unsigned char>(text.front()), cLocale())) {
        return std::nullopt;
    }
    char* end = nullptr;
    const double value = strtod_l(text.c_str(), &end, cLocale());
    // The whole text must be used up: "3,5" stops at the comma and gives none.
    if (end != text.c_str() + text.size()) return std::nullopt;
    // "inf", "nan" and "1e999" are read to their end without complaint, so they are dropped here.
    return finite(value);
}

}  // namespace

std::filesystem::path LegacyScrollProfile::legacyPlistURL(const std::filesystem::path& home) {
    return home / "Library" / "Preferences" / "com.caldis.Mos.plist";
}

LegacyScrollProfile LegacyScrollProfile::load(const std::filesystem::path& home) {
    LegacyScrollProfile profile;
    const auto bytes = readWholeFile(legacyPlistURL(home));
    if (!bytes) return profile;
    const auto parsed = parsePropertyList(*bytes);
    if (!parsed) return profile;
    const auto* top = parsed->as<PlistValue::Dictionary>();
    if (!top) return profile;
    // The pointer leads into `parsed` and is good only while that lives; the converters copy the
    // values out.
    const auto entry = [top](const char* key) -> const PlistValue* {
        const auto found = top->find(key);
        return found == top->end() ? nullptr : &found->second;
    };
    // Only the four entries below are read. The other fields keep their defaults, so `installed`
    // and `running` stay false even when the file was found.
    profile.profileFound = true;
    profile.smooth = truthValue(entry("smooth"));
    profile.speed = numberValue(entry("speed"));
    profile.step = numberValue(entry("step"));
    profile.duration = numberValue(entry("duration"));
    return profile;
}

bool LegacyScrollProfile::truthValue(const PlistValue* entry) {
    if (!entry) return false;
    if (const auto* flag = entry->as<bool>()) return *flag;
    if (const auto* integer = entry->as<std::int64_t>()) return *integer != 0;
    if (const auto* real = entry->as<double>()) return *real != 0;
    if (const auto* text = entry->as<std::string>()) {
        // ASCII folding: the three words are ASCII, and the process locale must not matter.
        std::string lower;
        for (char c : *text) lower += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        // Nothing is trimmed, so " yes" is false.
        return lower == "1" || lower == "true" || lower == "yes";
    }
    return false;
}

std::optional<double> LegacyScrollProfile::numberValue(const PlistValue* entry) {
    if (!entry) return std::nullopt;
    if (const auto* real = entry->as<double>()) return finite(*real);
    if (const auto* integer = entry->as<std::int64_t>()) return static_cast<double>(*integer);
    if (const auto* text = entry->as<std::string>()) return numberInText(*text);
    // A boolean ends here and gives no number, although truthValue does take numbers.
    return std::nullopt;
}

}  // namespace nuvek
