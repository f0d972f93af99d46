/*
 * Describes an updater failure as a kind plus the values its text needs. The static functions
 * build one with just the members that kind uses, and error() turns it into the general Error that
 * completions carry. Code that must tell kinds apart has to do so before that step, since only the
 * description is passed on.
 */
#pragma once

#include <string>
#include <string_view>

#include "platform/Expected.h"

namespace nuvek {

// The updater's own failures, each with its fixed Chinese description.
struct AppUpdaterError {
    enum class Kind {
        checksumMismatch,
        bundleMismatch,
        buildMismatch,
        commandFailed,
        invalidManifestURL,
        invalidDownloadURL,
        untrustedDownloadHost,
        invalidSHA,
        missingAppBundle,
    };

    // The functions below fill these members by position, so a change of their order must be made
    // there as well.
    Kind kind = Kind::commandFailed;
    std::string expected;  // the mismatches
    std::string actual;
    std::string text;          // commandFailed
    std::string updateDomain;  // untrustedDownloadHost

    static AppUpdaterError mismatch(Kind kind, std::string expected, std::string actual) {
        return {kind, std::move(expected), std::move(actual), {}, {}};
    }
    static AppUpdaterError commandFailed(std::string text) {
        return {Kind::commandFailed, {}, {}, std::move(text), {}};
    }
    static AppUpdaterError untrustedDownloadHost(std::string domain) {
        return {Kind::untrustedDownloadHost, {}, {}, {}, std::move(domain)};
    }
    // For kinds whose text needs no stored value.
    static AppUpdaterError of(Kind kind) { return {kind, {}, {}, {}, {}}; }

    std::string description() const;
    Error error() const { return {description()}; }

    bool operator==(const AppUpdaterError&) const = default;
};

// The two fixed texts of commandFailed.
inline constexpr std::string_view kUnsupportedManifestSchema = "更新清单版本暂不支持。";
inline constexpr std::string_view kPackageDownloadFailed = "更新包下载失败。";

}  // namespace nuvek
