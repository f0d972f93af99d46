#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace nuvek {

class TextFolding;

// A name with case and diacritics folded and everything but letters, marks and digits dropped:
// "Nötes" and "notes" meet here, "Notes Backup" stays "notesbackup".
std::string normalizedResidualName(std::string_view text, const TextFolding& folding);

// Whether one entry of a Library folder belongs to the application: named after its bundle
// identifier (exactly, or followed by "." or "-"), or after its name (exactly, or once folded).
// Both texts come trimmed; an empty identifier leaves the name alone to decide, and with an
// empty name too nothing matches.
bool isResidualCandidate(const std::filesystem::path& entry, std::string_view bundleID,
                         std::string_view appName, const TextFolding& folding);

}  // namespace nuvek
