#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "rules/HashCombine.h"

namespace nuvek {

// One candidate application of the action menu's "open app" lists: a running application or an
// entry of the launcher's catalogue.
struct AppChoice {
    std::string id;      // always equal to `target`
    std::string name;    // display name; the new rule is named after it
    std::string target;  // "bundle:" + identifier when there is one, else a path or a name
    std::string source;  // "运行中" or "应用程序"

    bool operator==(const AppChoice&) const = default;
};

}  // namespace nuvek

template <>
struct std::hash<nuvek::AppChoice> {
    std::size_t operator()(const nuvek::AppChoice& choice) const noexcept {
        std::size_t seed = 0;
        for (const std::string* field :
             {&choice.id, &choice.name, &choice.target, &choice.source}) {
            nuvek::hashCombine(seed, std::hash<std::string>{}(*field));
        }
        return seed;
    }
};
