#include <curl/curl.h>

#include <memory>
#include <string>

#include "platform/UrlParser.h"
#include "platform/linux/CurlUrl.h"

namespace nuvek {

std::optional<ParsedUrl> parseUrl(std::string_view address) {
    // curl stops at a NUL; an address holding one is not what it seems.
    if (address.find('\0') != std::string_view::npos) return std::nullopt;
    CurlUrl url(curl_url());
    const std::string text(address);
    if (!url ||
        curl_url_set(url.get(), CURLUPART_URL, text.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK)
        return std::nullopt;
    auto scheme = curlUrlPart(url.get(), CURLUPART_SCHEME);
    auto host = curlUrlPart(url.get(), CURLUPART_HOST);
    auto path = curlUrlPart(url.get(), CURLUPART_PATH);
    if (!scheme || !host || host->empty()) return std::nullopt;
    return ParsedUrl{*scheme, *host, path.value_or("/")};
}

}  // namespace nuvek
