/*
 * Turns what a person typed for an application into comparable text. Name matching goes through
 * normalizedApplicationName, which trims, drops .app and lowercases; the two path helpers work on
 * the characters alone and do not ask the file system.
 */
#include "hotkeys/OpenAppTargetText.h"

#include "rules/Utf8Text.h"

namespace nuvek {

std::string lowercasedAscii(std::string_view text) {
    std::string lowered(text);
    for (char& c : lowered) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lowered;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && lowercasedAscii(a) == lowercasedAscii(b);
}

// Drops .app wherever it occurs, in either ASCII case: "My.App.app" becomes "My". The result is
// not scanned a second time.
std::string removingAppSuffix(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        if (i + 4 <= text.size() && equalsIgnoringCase(text.substr(i, 4), ".app")) {
            i += 4;
        } else {
            result.push_back(text[i++]);
        }
    }
    return result;
}

std::string normalizedApplicationName(std::string_view name) {
    return lowercasedAscii(removingAppSuffix(trimWhitespace(name)));
}

std::string expandingTilde(std::string_view path, const std::filesystem::path& home) {
    if (path == "~") return home.string();
    if (path.starts_with("~/")) {
        std::string expanded = home.string();
        while (!expanded.empty() && expanded.back() == '/') expanded.pop_back();
        // substr(1) keeps the slash: "~/x" with home "/home/u/" gives "/home/u/x", and with home
        // "/" gives "/x".
        expanded += path.substr(1);
        return expanded;
    }
    return std::string(path);
}

std::string pathExtension(std::string_view path) {
    while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
    const auto slash = path.rfind('/');
    const std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const auto dot = last.rfind('.');
    // A leading dot starts a hidden name, not an extension: "/A/Foo.app/" gives "app", ".app"
    // gives nothing.
    if (dot == std::string_view::npos || dot == 0) return {};
    return std::string(last.substr(dot + 1));
}

}  // namespace nuvek
