/*
 * Composes AppleScript source as text and does not run it. The bundle identifier is spliced in
 * only as an escaped literal; the process id is a number and needs no quoting.
 */
#include "hotkeys/activation/AppActivationScript.h"

namespace nuvek {

std::string appleScriptStringLiteral(std::string_view text) {
    std::string literal = "\"";
    // Room for the text and its two quotes; each escaped character takes one byte more and may
    // make the string grow.
    literal.reserve(text.size() + 2);
    for (char c : text) {
        switch (c) {
            case '"':
                literal += "\\\"";
                break;
            case '\\':
                literal += "\\\\";
                break;
            case '\n':
                literal += "\\n";
                break;
            case '\r':
                literal += "\\r";
                break;
            case '\t':
                literal += "\\t";
                break;
            default:
                literal.push_back(c);
        }
    }
    literal.push_back('"');
    return literal;
}

std::string appActivationScript(std::string_view bundleID, std::int32_t pid) {
    const std::string id = appleScriptStringLiteral(bundleID);
    const std::string unixID = std::to_string(pid);
    const std::string byBundle = "first application process whose bundle identifier is " + id;
    std::string script;
    // This line stands outside the try blocks, so an error here ends the script before the loop
    // starts.
    script += "tell application id " + id + " to activate\n";
    script += "tell application \"System Events\"\n";
    script += "  repeat 4 times\n";
    // Each attempt has its own try block: when no process has this unix id, the error is swallowed
    // and the lookup by bundle identifier still runs.
    script += "    try\n";
    script += "      set frontmost of first application process whose unix id is " + unixID +
              " to true\n";
    script += "    end try\n";
    script += "    try\n";
    script += "      if exists (" + byBundle + ") then\n";
    script += "        set targetProcess to " + byBundle + "\n";
    script += "        set frontmost of targetProcess to true\n";
    // Leaves before the delay once the process reports itself frontmost; if it never does, the
    // four delays add up to 0.12 s.
    script += "        if frontmost of targetProcess then exit repeat\n";
    script += "      end if\n";
    script += "    end try\n";
    script += "    delay 0.03\n";
    script += "  end repeat\n";
    script += "end tell";
    return script;
}

}  // namespace nuvek
