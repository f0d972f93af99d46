#include "shell/UpdateDomain.h"

#include <string_view>

#include "rules/MakerSite.h"

// Set for this file alone by the build; empty means the maker's own host.
#ifndef NUVEK_UPDATE_DOMAIN
#define NUVEK_UPDATE_DOMAIN ""
#endif

namespace nuvek {

std::string builtInUpdateDomain() {
    constexpr std::string_view configured = NUVEK_UPDATE_DOMAIN;
    if (!configured.empty()) return std::string(configured);
    std::string_view origin = kMakerSiteOrigin;
    if (const auto scheme = origin.find("://"); scheme != std::string_view::npos)
        origin.remove_prefix(scheme + 3);
    return std::string(origin);
}

}  // namespace nuvek
