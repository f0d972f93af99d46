#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/PlistValue.h"

namespace nuvek {

// An application bundle on disk: its folder and the information dictionary of its
// Contents/Info.plist, as stored (not localised).
struct ApplicationBundle {
    std::filesystem::path url;
    // Empty when the bundle has no readable information dictionary.
    PlistValue::Dictionary info;

    // The value under `key` when it is present and a text.
    std::optional<std::string> string(std::string_view key) const {
        auto found = info.find(std::string(key));
        if (found == info.end()) return std::nullopt;
        if (const auto* text = found->second.as<std::string>()) return *text;
        return std::nullopt;
    }
    // "CFBundleIdentifier" when it is a non-empty text.
    std::optional<std::string> bundleIdentifier() const {
        auto identifier = string("CFBundleIdentifier");
        if (identifier && identifier->empty()) return std::nullopt;
        return identifier;
    }

    bool operator==(const ApplicationBundle&) const = default;
};

}  // namespace nuvek
