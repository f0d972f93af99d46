#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace nuvek {

// A build number written as decimal text: an optional sign, then digits only. 0 for empty text,
// any other character, or a value beyond a signed 64-bit integer.
std::int64_t decimalBuildNumber(std::string_view text);

// What the update server says about the newest build. Every member is required when it is read;
// only some are used.
struct AppUpdateManifest {
    std::int64_t schema = 0;
    std::string app;
    std::string bundleIdentifier;
    std::string version;  // shown to the user
    std::string build;    // decimal text, compared with the running build
    std::string channel;
    std::string url;     // the zip package
    std::string sha256;  // 64 hexadecimal digits, either case
    std::string minimumSystemVersion;
    std::string publishedAt;
    std::string notes;

    std::int64_t buildNumber() const { return decimalBuildNumber(build); }
    // "v1.4.2 (57)"
    std::string displayVersion() const { return "v" + version + " (" + build + ")"; }

    bool operator==(const AppUpdateManifest&) const = default;
};

}  // namespace nuvek
