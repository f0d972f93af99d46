#pragma once

#include <curl/curl.h>

#include <memory>
#include <optional>
#include <string>

namespace nuvek {

// An address parsed by libcurl, owned.
struct CurlUrlDeleter {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
using CurlUrl = std::unique_ptr<CURLU, CurlUrlDeleter>;

// One part of a parsed address; none when the address has none.
inline std::optional<std::string> curlUrlPart(CURLU* url, CURLUPart part, unsigned flags = 0) {
    char* text = nullptr;
    if (curl_url_get(url, part, &text, flags) != CURLUE_OK || text == nullptr) return std::nullopt;
    std::string value(text);
    curl_free(text);
    return value;
}

}  // namespace nuvek
