#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace nuvek {

// The ids of the six built-in optimisation batches, in catalogue order: the catalogue, the
// stored selection and the built-in recommended configuration all name them from here.
inline constexpr std::array<std::string_view, 6> kOptimizationBatchIDs{
    "trackpad-settings", "caps-lock-entry-key", "cleanshot-shortcuts",
    "bob-shortcuts",     "alttab-shortcuts",    "globe-key-no-action"};

// The version the stored selection is saved with; 10 or less is extended once when loaded.
inline constexpr std::int64_t kOptimizationSelectionVersion = 11;

inline constexpr std::string_view kSelectedOptimizationIDsKey = "selectedOptimizationIDs";
inline constexpr std::string_view kSelectedOptimizationIDsVersionKey =
    "selectedOptimizationIDsVersion";

}  // namespace nuvek
