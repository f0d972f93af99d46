#include <algorithm>

#include "AppModelInternals.h"
#include "plugins/OptimizationBatchIDs.h"

// The stored selection of optimisation batches: read at start and after a configuration
// import, extended once for selections saved before the newer batches existed.

namespace nuvek {

namespace {

std::set<std::string> allBatchIDs() {
    return {kOptimizationBatchIDs.begin(), kOptimizationBatchIDs.end()};
}

void storeSelection(UserDefaults& defaults, const std::set<std::string>& ids) {
    PlistValue::Array sorted(ids.begin(), ids.end());  // a set iterates in ascending order
    defaults.setValues({{std::string(kSelectedOptimizationIDsKey), PlistValue(std::move(sorted))},
                        {std::string(kSelectedOptimizationIDsVersionKey),
                         PlistValue(kOptimizationSelectionVersion)}});
}

}  // namespace

std::set<std::string> AppModel::loadOptimizationSelection(UserDefaults& defaults) {
    std::set<std::string> all = allBatchIDs();
    const std::int64_t version =
        defaults.integerValue(kSelectedOptimizationIDsVersionKey).valueOr(0);
    if (!defaults.hasValue(kSelectedOptimizationIDsKey)) {
        defaults.set(kSelectedOptimizationIDsVersionKey, PlistValue(kOptimizationSelectionVersion));
        return all;
    }
    // A value of another shape counts as an empty selection.
    const std::vector<std::string> stored =
        defaults.stringArray(kSelectedOptimizationIDsKey).valueOr({});
    if (!stored.empty()) {
        std::set<std::string> selection;
        for (const auto& id : stored) {
            if (all.contains(id)) selection.insert(id);
        }
        if (version <= 10) {
            // Every batch added since then joins; the trackpad choice stays as it was.
            for (std::string_view id : kOptimizationBatchIDs) {
                if (id != "trackpad-settings") selection.insert(std::string(id));
            }
            storeSelection(defaults, selection);
        }
        return selection.empty() ? all : selection;
    }
    if (version > 10) return {};
    storeSelection(defaults, all);
    return all;
}

void AppModel::saveOptimizationSelection() {
    storeSelection(*env_.defaults, *selectedOptimizationIDs);
}

}  // namespace nuvek
