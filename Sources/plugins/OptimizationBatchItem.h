#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "rules/HashCombine.h"

namespace nuvek {

// One of the plug-in centre's fixed optimisation batches: a named piece of shell text that the
// batch runner places into a generated script. Only `id` is ever stored (in the selection).
struct OptimizationBatchItem {
    std::string id;
    std::string title;     // printed by the script after "▶ " and in the running status
    std::string detail;    // the row's tooltip
    std::string category;  // the small label under the title
    std::string systemImage;
    // Joined with single line feeds into the batch's block of the script; an entry may hold
    // several lines.
    std::vector<std::string> commands;

    bool operator==(const OptimizationBatchItem&) const = default;
};

}  // namespace nuvek

template <>
struct std::hash<nuvek::OptimizationBatchItem> {
    std::size_t operator()(const nuvek::OptimizationBatchItem& item) const noexcept {
        std::size_t seed = 0;
        for (const std::string* field :
             {&item.id, &item.title, &item.detail, &item.category, &item.systemImage}) {
            nuvek::hashCombine(seed, std::hash<std::string>{}(*field));
        }
        nuvek::hashCombine(seed, item.commands.size());
        for (const auto& command : item.commands) {
            nuvek::hashCombine(seed, std::hash<std::string>{}(command));
        }
        return seed;
    }
};
