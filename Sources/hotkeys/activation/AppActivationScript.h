#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace nuvek {

// `text` as an AppleScript string literal, quotes included: a backslash or double quote in it is
// preceded by a backslash and line breaks and tabs are written as escapes, so the text can never
// end the literal and run as script.
std::string appleScriptStringLiteral(std::string_view text);

// The System Events script that brings the application with this bundle identifier and process
// id to the front: the application is asked to activate, then up to four times, 0.03 s apart,
// its process is set frontmost by process id and by bundle identifier.
std::string appActivationScript(std::string_view bundleID, std::int32_t pid);

}  // namespace nuvek
