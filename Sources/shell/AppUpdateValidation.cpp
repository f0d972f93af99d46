/*
 * Decides whether a manifest may be acted on and whether an address may serve a package.
 * validateManifest runs its checks in a fixed order and leaves the address to checkPackageAddress,
 * which can also be called alone for a redirect target. Both return nothing on acceptance and the
 * reason on refusal; they keep no state.
 */
#include "shell/AppUpdateValidation.h"

#include <algorithm>

#include "rules/UrlReader.h"

namespace nuvek {
namespace {

bool isHexDigest(std::string_view text) {
    return text.size() == 64 && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
           });
}

// "." and ".." segments (percent-encoded ones included) are resolved away before the request is
// sent, so "/mac/../x" would fetch "/x": a path holding one is not under "/mac/".
bool hasDotSegment(std::string_view path) {
    std::size_t start = 0;
    // The bound is inclusive so that the piece after a final slash is looked at too; the last
    // piece sets start to size + 1, which ends the loop.
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        std::string segment = asciiLowercased(path.substr(start, end - start));
        // Lowercasing first lets one search find "%2E" as well. In "/mac/%2E%2e/x" the third
        // segment becomes "%2e%2e", then ".%2e", then "..", and the path is refused.
        for (std::size_t at; (at = segment.find("%2e")) != std::string::npos;)
            segment.replace(at, 3, ".");
        if (segment == "." || segment == "..") return true;
        start = end + 1;
    }
    return false;
}

}  // namespace

std::optional<AppUpdaterError> checkPackageAddress(std::string_view url,
                                                   const std::string& updateDomain) {
    using Kind = AppUpdaterError::Kind;
    const auto parts = readUrl(url);
    if (!parts || parts->scheme != "https") return AppUpdaterError::of(Kind::invalidDownloadURL);
    // Without the test for an empty host, an empty update domain would match an address that has
    // no host.
    const bool trustedHost = !parts->host.empty() &&
                             (parts->host == updateDomain || parts->host == "www." + updateDomain);
    // The closing slash matters: "/machine/x" does not pass as "/mac/". A wrong path is reported
    // with the same error as a wrong host.
    if (!trustedHost || !parts->path.starts_with("/mac/") || hasDotSegment(parts->path))
        return AppUpdaterError::untrustedDownloadHost(updateDomain);
    return std::nullopt;
}

std::optional<AppUpdaterError> validateManifest(const AppUpdateManifest& manifest,
                                                std::string_view runningBundleIdentifier,
                                                const std::string& updateDomain) {
    using Kind = AppUpdaterError::Kind;
    if (manifest.schema != 1)
        return AppUpdaterError::commandFailed(std::string(kUnsupportedManifestSchema));
    if (manifest.bundleIdentifier != runningBundleIdentifier)
        return AppUpdaterError::mismatch(Kind::bundleMismatch, std::string(runningBundleIdentifier),
                                         manifest.bundleIdentifier);
    if (auto refused = checkPackageAddress(manifest.url, updateDomain)) return refused;
    if (!isHexDigest(manifest.sha256)) return AppUpdaterError::of(Kind::invalidSHA);
    return std::nullopt;
}

}  // namespace nuvek
