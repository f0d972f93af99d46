/*
 * Compares application names and takes paths apart for open-app targets, working on its arguments
 * alone. normalizedApplicationName() trims, strips ".app" and then folds case, so " Safari.APP "
 * becomes "safari".
 */
#include "hotkeys/activation/OpenAppTargetText.h"

#include "rules/Utf8Text.h"
#include "text/TextFolding.h"

namespace nuvek {

namespace {

char lowered(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lowered(a[i]) != lowered(b[i])) return false;
    }
    return true;
}

bool equalsIgnoringUnicodeCase(std::string_view a, std::string_view b) {
    // Byte-equal names return early and skip building two folded strings.
    return a == b || TextFolding::lowercased(a) == TextFolding::lowercased(b);
}

std::string removingAppSuffix(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        // substr() stops at the end of the text, so a tail such as ".ap" fails on length and is
        // copied.
        if (text[i] == '.' && equalsIgnoringCase(text.substr(i, 4), ".app")) {
            i += 4;
        } else {
            result.push_back(text[i++]);
        }
    }
    return result;
}

std::string normalizedApplicationName(std::string_view name) {
    return TextFolding::lowercased(removingAppSuffix(trimWhitespace(name)));
}

std::string expandingTilde(std::string_view path, const std::filesystem::path& home) {
    if (path == "~") return home.string();
    if (path.starts_with("~/")) {
        // substr(1) below keeps its own "/", so trailing ones of `home` go first: home "/" and
        // "~/x" give "/x".
        std::string expanded = home.string();
        while (!expanded.empty() && expanded.back() == '/') expanded.pop_back();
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
    // A dot that opens the name is no extension: ".profile" gives "", "archive.tar.gz" gives "gz".
    if (dot == std::string_view::npos || dot == 0) return {};
    return std::string(last.substr(dot + 1));
}

}  // namespace nuvek
