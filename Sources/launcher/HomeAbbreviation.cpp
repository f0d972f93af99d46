/*
 * Compares the two paths as plain text, without touching the disk or resolving links.
 */
#include "launcher/HomeAbbreviation.h"

#include <string_view>

namespace nuvek {

std::string abbreviatingHome(const std::filesystem::path& path, const std::filesystem::path& home) {
    std::string text = path.string();
    std::string_view prefix = home.native();
    while (prefix.size() > 1 && prefix.back() == '/') prefix.remove_suffix(1);
    // With an empty home, "/usr" would pass both tests below and become "~/usr".
    if (prefix.empty() || prefix == "/") return text;
    if (!std::string_view(text).starts_with(prefix)) return text;
    if (text.size() != prefix.size() && text[prefix.size()] != '/') return text;
    return "~" + text.substr(prefix.size());
}

}  // namespace nuvek
