// The model's side of the optimisation batches: one run at a time in a login zsh with both
// streams in one pipe, the status line from the outcome, the stored selection's setters, the
// command file and the batch folder.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "plugins/OptimizationBatchIDs.h"
#include "plugins/OptimizationScript.h"
#include "support/ModelFixture.h"
#include "support/plugins/HeldProcessRunner.h"

namespace nuvek::test {
namespace {

namespace fs = std::filesystem;

// Drives an AppModel whose process runner is a HeldProcessRunner, so a started shell stays open
// until the test calls finish with an exit status and an output. A test that needs a stored
// selection writes it to defaults first; startModel then builds and starts the model and drains
// the main queue. From there batch looks up an item by id, the run calls add to runner->requests,
// and the outcome shows after finish followed by time.queue.runReady, in that order. The remaining
// tests follow the selection into defaults and the script onto the disk.
class OptimizationRunnerModelTest : public ModelFixture {
  protected:
    // The queue is drained once after start, so work that start may have queued is done before a
    // test counts changes or requests.
    AppModel& startModel() {
        AppModelEnvironment env = environment();
        env.processRunner = runner;
        model_ = std::make_unique<AppModel>(env);
        model_->start();
        time.queue.runReady();
        return *model_;
    }

    // Needs startModel first, because model_ is null until then. An unknown id throws, which fails
    // the test at the lookup instead of running some other batch.
    const OptimizationBatchItem& batch(std::string_view id) {
        for (const auto& item : model_->optimizationItems()) {
            if (item.id == id) return item;
        }
        throw std::logic_error("no such batch");
    }

    // Declared before model_ and therefore destroyed after it. The test keeps its own share, so it
    // can still finish a run once the model is gone.
    std::shared_ptr<HeldProcessRunner> runner = std::make_shared<HeldProcessRunner>();
    std::unique_ptr<AppModel> model_;
};

TEST_F(OptimizationRunnerModelTest, ARunIsOneLoginShellWithBothStreamsInOnePipe) {
    AppModel& m = startModel();
    m.runOptimizationItem(batch("trackpad-settings"));
    EXPECT_TRUE(*m.isRunningOptimization);
    EXPECT_EQ(*m.statusMessage, "正在执行：触控板调取...");
    ASSERT_EQ(runner->requests.size(), 1u);
    const ProcessRequest& request = runner->requests[0];
    EXPECT_EQ(request.executable, "/bin/zsh");
    ASSERT_EQ(request.arguments.size(), 2u);
    EXPECT_EQ(request.arguments[0], "-lc");
    // The whole script is one argument after -lc. The false leaves out the closing prompt, which
    // would wait for a key nobody can press here.
    EXPECT_EQ(request.arguments[1], makeOptimizationScript({batch("trackpad-settings")}, false));
    EXPECT_TRUE(request.errorIntoOutput);

    // The result travels through the main queue.
    runner->finish(0, "anything");
    // Still running: finish has handed the result over, but the model takes it in when the queue
    // is run.
    EXPECT_TRUE(*m.isRunningOptimization);
    time.queue.runReady();
    EXPECT_FALSE(*m.isRunningOptimization);
    EXPECT_EQ(*m.statusMessage, "已打开触控板设置。");
}

TEST_F(OptimizationRunnerModelTest, ASecondRequestWhileOneRunsChangesNothing) {
    AppModel& m = startModel();
    m.runOptimizationItem(batch("bob-shortcuts"));
    // Subscribed after the first run has started, so the 0 below covers just the two dropped
    // requests. Nothing is stored in this test, so every batch is selected and runOptimizationNow
    // is dropped for the open run, not for an empty selection.
    int changes = 0;
    auto subscription = m.objectWillChange.subscribe([&] { ++changes; });
    m.runOptimizationItem(batch("alttab-shortcuts"));
    m.runOptimizationNow();
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(*m.statusMessage, "正在执行：Bob 快捷键...");
    EXPECT_EQ(runner->requests.size(), 1u);

    // The status line keeps the last two lines that are not blank, here the step's title and its
    // message, joined by a space; the banner above them falls away.
    runner->finish(45,
                   "云杉 工坊 · 插件中心装机插件\n开始执行 Mac 装机插件...\n\n▶ Bob 快捷键\n"
                   "未检测到 Bob。请先自行安装并完成权限设置后再导入规则。\n");
    time.queue.runReady();
    EXPECT_EQ(*m.statusMessage,
              "装机插件失败：▶ Bob 快捷键 未检测到 Bob。请先自行安装并完成权限设置后再导入规则。");
    // Over: the next request runs.
    m.runOptimizationItem(batch("alttab-shortcuts"));
    EXPECT_EQ(runner->requests.size(), 2u);
}

TEST_F(OptimizationRunnerModelTest, AShellThatCannotStartEndsTheRunAtOnce) {
    // With a start error no finish will ever come, so the model has to clear the running flag
    // itself, without the queue being run.
    runner->startError = Error{"无法启动“/bin/zsh”：没有那个文件或目录", 2};
    AppModel& m = startModel();
    m.runOptimizationItem(batch("globe-key-no-action"));
    EXPECT_FALSE(*m.isRunningOptimization);
    EXPECT_EQ(*m.statusMessage, "装机插件启动失败：无法启动“/bin/zsh”：没有那个文件或目录");
    // With the error gone the same item must get through, which it could not if the failed start
    // had left the model marked as running.
    runner->startError.reset();
    m.runOptimizationItem(batch("globe-key-no-action"));
    EXPECT_EQ(runner->requests.size(), 1u);
}

TEST_F(OptimizationRunnerModelTest, ARunEndingAfterTheModelIsGoneIsDropped) {
    startModel().runOptimizationItem(batch("trackpad-settings"));
    // The run is still open here, so its end arrives after the model is destroyed. There is no
    // expectation: the test passes if nothing touches the freed model, which shows most reliably
    // under a memory sanitizer.
    model_.reset();
    runner->finish(0, "");
    time.queue.runReady();
}

TEST_F(OptimizationRunnerModelTest, RunningTheSelectionNeedsOne) {
    defaults->set(kSelectedOptimizationIDsKey,
                  PlistValue(PlistValue::Array{PlistValue("globe-key-no-action"),
                                               PlistValue("trackpad-settings")}));
    // The setters write this same version, so the stored list is taken as it stands.
    defaults->set(kSelectedOptimizationIDsVersionKey, PlistValue(std::int64_t{11}));
    AppModel& m = startModel();
    m.runOptimizationNow();
    EXPECT_EQ(*m.statusMessage, "正在执行装机插件...");
    ASSERT_EQ(runner->requests.size(), 1u);
    // Catalogue order, whatever the order stored.
    EXPECT_EQ(
        runner->requests[0].arguments[1],
        makeOptimizationScript({batch("trackpad-settings"), batch("globe-key-no-action")}, false));
    runner->finish(0, "");
    time.queue.runReady();
    // The two ids together have a line of their own; either one alone would give a different text.
    EXPECT_EQ(*m.statusMessage, "已打开设置，并把地球键设为不执行任何操作。");

    // Emptying the selection must stop the run before a shell starts, so the request count stays
    // at the 1 from above.
    m.setOptimizationSelected("trackpad-settings", false);
    m.setOptimizationSelected("globe-key-no-action", false);
    m.runOptimizationNow();
    EXPECT_EQ(*m.statusMessage, "请先选择至少一个部署项。");
    EXPECT_EQ(runner->requests.size(), 1u);
}

TEST_F(OptimizationRunnerModelTest, TheSelectionSettersStoreTheSortedSelection) {
    // An empty list stored with its version is a real selection of nothing. It differs from having
    // no stored value, which selects all six.
    defaults->set(kSelectedOptimizationIDsKey, PlistValue(PlistValue::Array{}));
    defaults->set(kSelectedOptimizationIDsVersionKey, PlistValue(std::int64_t{11}));
    AppModel& m = startModel();
    EXPECT_TRUE(m.selectedOptimizationIDs->empty());
    // A marker text: changing single items must leave the status line alone, which is checked
    // before the bulk buttons are tried.
    m.statusMessage = "之前";
    const auto stored = [&] {
        return defaults->stringArray(kSelectedOptimizationIDsKey).valueOr({});
    };

    // Added in the reverse of the sorted order, so the next check fails if the list is stored in
    // the order of the calls.
    m.setOptimizationSelected("globe-key-no-action", true);
    m.setOptimizationSelected("bob-shortcuts", true);
    EXPECT_EQ(stored(), (std::vector<std::string>{"bob-shortcuts", "globe-key-no-action"}));
    EXPECT_EQ(defaults->integerValue(kSelectedOptimizationIDsVersionKey).valueOr(0), 11);
    std::vector<std::string> selected;
    for (const auto& item : m.selectedOptimizationItems()) selected.push_back(item.id);
    EXPECT_EQ(selected, (std::vector<std::string>{"bob-shortcuts", "globe-key-no-action"}));
    m.setOptimizationSelected("bob-shortcuts", false);
    EXPECT_EQ(stored(), (std::vector<std::string>{"globe-key-no-action"}));
    EXPECT_EQ(*m.statusMessage, "之前");

    m.selectAllOptimizations();
    EXPECT_EQ(*m.statusMessage, "已选择全部装机插件。");
    // Sorted separately because the catalogue is not alphabetical: trackpad-settings comes first
    // there and last here.
    std::vector<std::string> all(kOptimizationBatchIDs.begin(), kOptimizationBatchIDs.end());
    std::sort(all.begin(), all.end());
    EXPECT_EQ(stored(), all);
    // One batch is taken out first so that the reset has something to restore.
    m.setOptimizationSelected("alttab-shortcuts", false);
    m.resetRecommendedOptimizations();
    EXPECT_EQ(*m.statusMessage, "已恢复推荐部署清单。");
    EXPECT_EQ(stored(), all);
    // Reading the defaults afresh must give the set the model holds, so a restart keeps the
    // selection.
    EXPECT_EQ(AppModel::loadOptimizationSelection(*defaults), *m.selectedOptimizationIDs);
}

TEST_F(OptimizationRunnerModelTest, TheCommandFileIsExecutableAndReplacedEachTime) {
    AppModel& m = startModel();  // nothing stored: all six are selected
    const fs::path file = m.optimizationDirectoryURL / "插件中心-装机插件.command";
    ASSERT_FALSE(fs::exists(m.optimizationDirectoryURL));
    ::umask(077);  // the file's mode is set, not left to the umask
    m.generateOptimizationCommandFile();
    ::umask(022);
    EXPECT_EQ(*m.statusMessage, "已生成 Mac 批处理：插件中心-装机插件.command。");
    EXPECT_EQ(*m.lastOptimizationScriptURL, std::optional<fs::path>(file));
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    // The mask 07777 drops the file type and keeps the mode bits. Under umask 077 a plain create
    // asking for 0755 would end at 0700, so the equality needs an explicit mode change.
    EXPECT_EQ(info.st_mode & 07777, 0755u);
    EXPECT_EQ(readTextFile(file), m.generatedOptimizationScriptPreview());
    EXPECT_TRUE(
        m.generatedOptimizationScriptPreview().ends_with("read -r \"?按 Return 退出...\"\n"));
    EXPECT_EQ(opener->revealed(), (std::vector<std::vector<fs::path>>{{file}}));

    // The second script is shorter than the first, so a write that did not truncate would leave an
    // old tail and differ from the preview.
    m.setOptimizationSelected("caps-lock-entry-key", false);
    m.generateOptimizationCommandFile();
    EXPECT_EQ(readTextFile(file), m.generatedOptimizationScriptPreview());
    EXPECT_EQ(readTextFile(file).find("--import-caps-entry-key"), std::string::npos);
}

TEST_F(OptimizationRunnerModelTest, ACommandFileThatCannotBeWrittenKeepsTheLastOne) {
    AppModel& m = startModel();
    m.generateOptimizationCommandFile();
    const fs::path before = m.lastOptimizationScriptURL->value();
    const std::size_t reveals = opener->revealed().size();
    // A folder where the file should be.
    fs::remove(before);
    // The child keeps the folder from being empty, so a plain remove of the path fails as well and
    // the script cannot take its place.
    fs::create_directories(before / "inside");
    m.generateOptimizationCommandFile();
    // Only the start is compared, because the rest of the message depends on the error met.
    EXPECT_TRUE(m.statusMessage->starts_with("生成装机插件脚本失败：")) << *m.statusMessage;
    EXPECT_EQ(*m.lastOptimizationScriptURL, std::optional<fs::path>(before));
    EXPECT_EQ(opener->revealed().size(), reveals);

    // The folder still blocks the path, yet the message is about the selection: an empty one is
    // turned down before any write is tried.
    for (const auto& id : kOptimizationBatchIDs) m.setOptimizationSelected(std::string(id), false);
    m.generateOptimizationCommandFile();
    EXPECT_EQ(*m.statusMessage, "请先选择至少一个部署项。");
}

TEST_F(OptimizationRunnerModelTest, TheFolderButtonCreatesTheFolderAndOpensIt) {
    AppModel& m = startModel();
    m.statusMessage = "之前";
    m.openOptimizationFolder();
    EXPECT_TRUE(fs::is_directory(m.optimizationDirectoryURL));
    EXPECT_EQ(opener->openedPaths(), (std::vector<fs::path>{m.optimizationDirectoryURL}));
    EXPECT_EQ(*m.statusMessage, "之前");
    // Once more with the folder there.
    m.openOptimizationFolder();
    EXPECT_EQ(opener->openedPaths().size(), 2u);
}

}  // namespace
}  // namespace nuvek::test
