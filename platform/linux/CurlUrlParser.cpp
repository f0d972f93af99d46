#include <curl/curl.h>

#include <memory>
#include <string>

#include "platform/UrlParser.h"

namespace nuvek {

namespace {

struct UrlDeleter {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};

std::optional<std::string> part(CURLU* url, CURLUPart which) {
    char* text = nullptr;
    if (curl_url_get(url, which, &text, 0) != CURLUE_OK || text == nullptr) return std::nullopt;
    std::string value(text);
    curl_free(text);
    return value;
}

}  // namespace

std::optional<ParsedUrl> parseUrl(std::string_view address) {
    // curl stops at a NUL; an address holding one is not what it seems.
    if (address.find('\0') != std::string_view::npos) return std::nullopt;
    std::unique_ptr<CURLU, UrlDeleter> url(curl_url());
    const std::string text(address);
    if (!url ||
        curl_url_set(url.get(), CURLUPART_URL, text.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK)
        return std::nullopt;
    auto scheme = part(url.get(), CURLUPART_SCHEME);
    auto host = part(url.get(), CURLUPART_HOST);
    auto path = part(url.get(), CURLUPART_PATH);
    if (!scheme || !host || host->empty()) return std::nullopt;
    return ParsedUrl{*scheme, *host, path.value_or("/")};
}

}  // namespace nuvek
