#include <filesystem>
#include <system_error>

#include "AppModel.h"
#include "plugins/OptimizationBatchCatalogue.h"

namespace nuvek {

namespace {

// The running program, as the kernel names it; none where it cannot say.
std::optional<std::string> runningExecutablePath() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || self.empty()) return std::nullopt;
    return self.string();
}

}  // namespace

const std::vector<OptimizationBatchItem>& AppModel::defaultOptimizationItems() {
    // Built once: the Caps Lock batch keeps the executable path of this moment for the run.
    static const std::vector<OptimizationBatchItem> items =
        optimizationBatchCatalogue(ScriptProfile::linuxDesktop, runningExecutablePath());
    return items;
}

std::size_t AppModel::defaultOptimizationItemCount() {
    return defaultOptimizationItems().size();
}

const std::vector<OptimizationBatchItem>& AppModel::optimizationItems() const {
    return defaultOptimizationItems();
}

}  // namespace nuvek
