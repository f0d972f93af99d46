#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/PlistValue.h"

namespace nuvek {

// A read-only snapshot of the outside smooth-scrolling application's settings (Mos), from which
// a first run's scroll settings are made. Its preference file is only ever read.
struct LegacyScrollProfile {
    static constexpr std::string_view legacyBundleID = "com.caldis.Mos";
    // The quit request handed to the shell runner; whether it really quits is not checked.
    static constexpr std::string_view quitCommand =
        "osascript -e 'tell application \"Mos\" to quit'";

    bool installed = false;
    bool running = false;
    // The preference file was read and its top level is a dictionary.
    bool profileFound = false;
    bool smooth = false;
    std::optional<bool> reverse;
    std::optional<double> speed;
    std::optional<double> step;
    std::optional<double> duration;
    std::optional<bool> hideStatusItem;
    int appRuleCount = 0;

    // Nothing known but whether the application is on disk.
    static LegacyScrollProfile empty(bool installed) {
        LegacyScrollProfile profile;
        profile.installed = installed;
        return profile;
    }

    // "Library/Preferences/com.caldis.Mos.plist" under the home folder.
    static std::filesystem::path legacyPlistURL(const std::filesystem::path& home);
    // Reads the preference file now (XML or binary). Never fails: a missing or unreadable
    // file, or one whose top level is not a dictionary, gives a profile with profileFound false.
    static LegacyScrollProfile load(const std::filesystem::path& home);

    // The truth value of a preference entry: a boolean as it is, a number when not zero, a text
    // when its lower-case form is "1", "true" or "yes"; anything else is false.
    static bool truthValue(const PlistValue* entry);
    // The number value of a preference entry: a number as it is; a text only when the whole of
    // it, with no blanks around, spells a number in the C library's syntax (decimal or
    // hexadecimal, in the C locale). A non-finite number reads as absent.
    static std::optional<double> numberValue(const PlistValue* entry);

    bool operator==(const LegacyScrollProfile&) const = default;
};

}  // namespace nuvek
