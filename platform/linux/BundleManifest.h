#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Expected.h"

namespace nuvek {

// One thing inside an application bundle as its signature covers it.
struct BundleManifestEntry {
    enum class Type { folder, file, symlink };
    std::string path;  // relative to the bundle, "/"-separated
    Type type = Type::file;
    unsigned mode = 0;   // permission bits with set-ID and sticky bits; folders and files
    std::string sha256;  // files: lower-case hexadecimal
    std::string target;  // symbolic links: the link's text
    bool operator==(const BundleManifestEntry&) const = default;
};

// The list of everything below a bundle's folder (the folder itself excepted), in byte order of
// the paths, and its text form, which is what gets signed. The signature's own folder,
// `signatureFolder`, lies outside the list: the signature cannot cover itself.
namespace BundleManifest {

inline constexpr std::string_view signatureFolder = "Contents/_CodeSignature";
inline constexpr std::string_view manifestFile = "Contents/_CodeSignature/manifest";
inline constexpr std::string_view signatureFile = "Contents/_CodeSignature/signature";

// Walks the bundle without following links. Fails (with a Chinese reason, no prefix) on a file
// that cannot be read, a kind of file a bundle never holds, or a symbolic link whose target,
// followed step by step through the bundle's own links, leaves the bundle.
Expected<std::vector<BundleManifestEntry>> scan(const std::filesystem::path& bundle);

// One line per entry after a heading line; names are written with "%XX" for bytes up to the
// blank, "%" and DEL, so that the blank-separated fields cannot run into each other.
std::string text(const std::vector<BundleManifestEntry>& entries);
// The entries of a text made by text(); none when it is not such a text.
std::optional<std::vector<BundleManifestEntry>> parse(std::string_view text);

// Whether the link at `link` (relative to the bundle) resolves inside the bundle when the
// system follows it, links along the way included. A dangling target inside counts as inside.
bool linkStaysInside(const std::filesystem::path& bundle, const std::string& link);

}  // namespace BundleManifest

}  // namespace nuvek
