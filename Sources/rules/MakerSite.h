#pragma once

#include <string_view>

namespace nuvek {

// The maker's web host: the one place it is named.
inline constexpr std::string_view kMakerSiteOrigin = "https://nuvek.vorn.cn";
// The secure setup page, the default target of a new web rule.
inline constexpr std::string_view kSetupPageURL = "https://nuvek.vorn.cn/setup/";
// The web search engine the launcher sends a query to: its results page is "/s" with the query
// in "wd", reached over TLS.
inline constexpr std::string_view kWebSearchHost = "www.baidu.com";

}  // namespace nuvek
