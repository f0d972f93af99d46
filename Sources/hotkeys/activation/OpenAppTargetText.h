#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace nuvek {

// Text rules shared by the open-app target helpers and the application lookup.

// Equal when A–Z are taken as a–z: for the ASCII suffix ".app".
bool equalsIgnoringCase(std::string_view a, std::string_view b);
// Equal when lower-cased by Unicode's rules ("ÄPFEL" and "äpfel"): how names of running
// applications are compared.
bool equalsIgnoringUnicodeCase(std::string_view a, std::string_view b);
// Every ".app" removed, in any letter case, wherever it stands.
std::string removingAppSuffix(std::string_view text);
// Trimmed, every ".app" removed, lower-cased by Unicode's rules: how application names are
// compared.
std::string normalizedApplicationName(std::string_view name);
// A leading "~" (alone or before "/") replaced by `home`; anything else unchanged.
std::string expandingTilde(std::string_view path, const std::filesystem::path& home);
// The extension of the last path component, without the dot; a trailing "/" is ignored, as a
// file URL of a folder ignores it.
std::string pathExtension(std::string_view path);

}  // namespace nuvek
