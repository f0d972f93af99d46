#include <filesystem>
#include <set>
#include <system_error>

#include "AppModelInternals.h"
#include "platform/FileIO.h"
#include "plugins/OptimizationScript.h"

// Running the optimisation batches in a login zsh, one run at a time, and the batch folder with
// its command file.

namespace nuvek {

namespace {

constexpr std::string_view kCommandFileName = "插件中心-装机插件.command";
constexpr std::string_view kNothingSelectedText = "请先选择至少一个部署项。";

}  // namespace

void AppModel::runOptimizationItem(const OptimizationBatchItem& item) {
    runOptimizationItems({item}, "正在执行：" + item.title);
}

void AppModel::runOptimizationNow() {
    const auto selected = selectedOptimizationItems();
    if (selected.empty()) {
        statusMessage = std::string(kNothingSelectedText);
        return;
    }
    runOptimizationItems(selected, "正在执行装机插件");
}

void AppModel::runOptimizationItems(const std::vector<OptimizationBatchItem>& batches,
                                    const std::string& statusPrefix) {
    if (*isRunningOptimization) return;
    std::set<std::string> ids;
    for (const auto& batch : batches) ids.insert(batch.id);
    isRunningOptimization = true;
    statusMessage = statusPrefix + "...";

    ProcessRequest request;
    request.executable = std::string(shellExecutablePath);
    request.arguments = {"-lc", makeOptimizationScript(batches, false)};
    // The status line quotes the last lines printed, whichever stream they came from.
    request.errorIntoOutput = true;
    // On the process machinery's thread: only the result travels to the main queue, where it
    // lands only if the model still exists.
    auto onExit = [weakModel = std::weak_ptr<AppModel*>(selfReference_), queue = env_.mainQueue,
                   ids](const ProcessResult& result) {
        queue->async([weakModel, ids, status = result.terminationStatus,
                      output = optimizationRunOutput(result.standardOutput)] {
            auto model = weakModel.lock();
            if (!model) return;
            (*model)->isRunningOptimization = false;
            (*model)->statusMessage = optimizationRunStatusText(ids, status, output);
        });
    };
    const auto started = env_.processRunner->start(request, std::move(onExit));
    if (!started) {
        isRunningOptimization = false;
        statusMessage = "装机插件启动失败：" + started.error().description;
    }
}

void AppModel::openOptimizationFolder() {
    // A folder that cannot be made is left to the file viewer to report.
    (void)createFolders(optimizationDirectoryURL);
    (void)env_.urlOpener->openPath(optimizationDirectoryURL);
}

std::vector<OptimizationBatchItem> AppModel::selectedOptimizationItems() const {
    std::vector<OptimizationBatchItem> selected;
    for (const auto& item : optimizationItems()) {
        if (selectedOptimizationIDs->contains(item.id)) selected.push_back(item);
    }
    return selected;
}

std::string AppModel::generatedOptimizationScriptPreview() const {
    return makeOptimizationScript(selectedOptimizationItems(), true);
}

void AppModel::generateOptimizationCommandFile() {
    const auto selected = selectedOptimizationItems();
    if (selected.empty()) {
        statusMessage = std::string(kNothingSelectedText);
        return;
    }
    const std::filesystem::path file = optimizationDirectoryURL / kCommandFileName;
    Status written = createFolders(optimizationDirectoryURL);
    // Executable by everyone, writable by the owner: the file is double-clicked to run.
    if (written) written = writeFileAtomically(file, makeOptimizationScript(selected, true), 0755);
    if (!written) {
        statusMessage = "生成装机插件脚本失败：" + written.error().description;
        return;
    }
    lastOptimizationScriptURL = file;
    statusMessage = "已生成 Mac 批处理：" + file.filename().string() + "。";
    (void)env_.urlOpener->revealInFileViewer({file});
}

void AppModel::setOptimizationSelected(const std::string& id, bool selected) {
    std::set<std::string> ids = *selectedOptimizationIDs;
    if (selected) {
        ids.insert(id);
    } else {
        ids.erase(id);
    }
    selectedOptimizationIDs = std::move(ids);
    saveOptimizationSelection();
}

void AppModel::selectAllOptimizations() {
    std::set<std::string> all;
    for (const auto& item : optimizationItems()) all.insert(item.id);
    selectedOptimizationIDs = std::move(all);
    saveOptimizationSelection();
    statusMessage = "已选择全部装机插件。";
}

void AppModel::resetRecommendedOptimizations() {
    selectAllOptimizations();
    statusMessage = "已恢复推荐部署清单。";
}

}  // namespace nuvek
