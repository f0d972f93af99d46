/*
 * Turns a rule's text into an address to open, or refuses it.
 */
#include "hotkeys/executors/WebAddress.h"

#include <string>

#include "rules/UrlReader.h"
#include "rules/Utf8Text.h"

namespace nuvek {

std::optional<std::string> webAddressToOpen(std::string_view target) {
    std::string text(trimWhitespace(target));
    if (text.find("://") == std::string::npos) text = "https://" + text;
    auto url = readUrl(text);
    if (!url) return std::nullopt;
    const std::string scheme = asciiLowercased(url->scheme);
    if (scheme == "file") return std::move(url->text);
    if (scheme != "http" && scheme != "https") return std::nullopt;
    if (url->host.empty()) return std::nullopt;
    return std::move(url->text);
}

}  // namespace nuvek
