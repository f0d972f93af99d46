#include "launcher/LauncherWebResolver.h"

#include "launcher/LauncherCalculator.h"
#include "rules/MakerSite.h"
#include "rules/UrlReader.h"
#include "rules/Utf8Text.h"

namespace nuvek::LauncherWebResolver {

namespace {

bool isAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDomainCharacter(char c) {
    return isAsciiLetter(c) || (c >= '0' && c <= '9') || c == '.' || c == '-';
}

bool holdsWhitespace(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        if (isUnicodeWhitespace(nextScalar(text, i))) return true;
    }
    return false;
}

// A start of ASCII letters, digits, full stops and hyphens in which some full stop, not the
// first character, is followed by two ASCII letters; anything may come after that start
// ("example.com", "a-b.cn/x?y"). Every such match lies inside the longest leading run of
// those characters, so one pass over that run decides.
bool startsLikeBareDomain(std::string_view text) {
    std::size_t run = 0;
    while (run < text.size() && isDomainCharacter(text[run])) ++run;
    for (std::size_t dot = 1; dot + 2 < run; ++dot) {
        if (text[dot] == '.' && isAsciiLetter(text[dot + 1]) && isAsciiLetter(text[dot + 2])) {
            return true;
        }
    }
    return false;
}

}  // namespace

std::optional<std::string> directURL(std::string_view text) {
    // A web address needs a host to be opened; "https:" alone is no address.
    if (auto url = readUrl(text); url && (url->scheme == "http" || url->scheme == "https")) {
        if (url->host.empty()) return std::nullopt;
        return std::move(url->text);
    }
    if (holdsWhitespace(text) || text.find('.') == std::string_view::npos ||
        !startsLikeBareDomain(text)) {
        return std::nullopt;
    }
    auto url = readUrl("https://" + std::string(text));
    if (!url || url->host.empty()) return std::nullopt;
    return std::move(url->text);
}

std::optional<std::string> searchURL(std::string_view text) {
    // Everything but the unreserved characters is encoded, so "&", "+" and "#" reach the
    // search engine as typed instead of ending or changing the query.
    return "https://" + std::string(kWebSearchHost) + "/s?wd=" + percentEncodedComponent(text);
}

std::optional<LauncherUtilityItem> destination(std::string_view query) {
    const std::string text(trimWhitespace(query));
    if (text.empty() || LauncherCalculator::evaluate(text)) return std::nullopt;
    if (auto address = directURL(text)) {
        return LauncherUtilityItem{
            .id = "web-" + text,
            .kind = LauncherUtilityKind::web,
            .title = "打开网址",
            .subtitle = *address,
            .actionTitle = "Return 打开",
            .value = text,
            .url = address,
        };
    }
    if (auto address = searchURL(text)) {
        return LauncherUtilityItem{
            .id = "web-search-" + text,
            .kind = LauncherUtilityKind::web,
            .title = "浏览器搜索",
            .subtitle = text,
            .actionTitle = "Return 搜索",
            .value = text,
            .url = address,
        };
    }
    return std::nullopt;
}

}  // namespace nuvek::LauncherWebResolver
