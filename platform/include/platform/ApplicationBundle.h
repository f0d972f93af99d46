#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/PlistValue.h"

namespace nuvek {

// An application bundle on disk: its folder, the information dictionary of its
// Contents/Info.plist as stored, and the localised one of the user's language.
struct ApplicationBundle {
    std::filesystem::path url;
    // Empty when the bundle has no readable information dictionary.
    PlistValue::Dictionary info;
    // Contents/Resources/<language>.lproj/InfoPlist.strings for the user's first language that
    // the bundle has, else for its development region; empty when there is none or it cannot be
    // read.
    PlistValue::Dictionary localizedInfo;
    // False for a desktop entry the desktop keeps out of its application lists (no display,
    // hidden, or shown only on other desktops): it is no application, yet its identifier still
    // hides entries of the same identifier further down the folders.
    bool listed = true;

    // The value under `key` when it is present and a text.
    std::optional<std::string> string(std::string_view key) const { return textIn(info, key); }
    // The same in the localised dictionary.
    std::optional<std::string> localizedString(std::string_view key) const {
        return textIn(localizedInfo, key);
    }
    // "CFBundleIdentifier" when it is a non-empty text.
    std::optional<std::string> bundleIdentifier() const {
        auto identifier = string("CFBundleIdentifier");
        if (identifier && identifier->empty()) return std::nullopt;
        return identifier;
    }

    bool operator==(const ApplicationBundle&) const = default;

  private:
    static std::optional<std::string> textIn(const PlistValue::Dictionary& dictionary,
                                             std::string_view key) {
        auto found = dictionary.find(std::string(key));
        if (found == dictionary.end()) return std::nullopt;
        if (const auto* text = found->second.as<std::string>()) return *text;
        return std::nullopt;
    }
};

}  // namespace nuvek
