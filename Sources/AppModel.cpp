/*
 * Builds the application model from its environment, deriving the data file paths and first
 * published values, and ends it through shutdown(). It also holds two fixed tables and two scope
 * guards that keep their state in the model. StatusCommand counts nested commands, and the
 * outermost one decides whether a save failure goes back on the status line. LookupBatch counts
 * nested lookups, which share one memo until the last batch ends.
 */
#include "AppModelInternals.h"

#include <algorithm>
#include <system_error>

#include "launcher/LauncherMatching.h"
#include "shell/AppDiagnostics.h"
#include "text/TextCollation.h"
#include "text/TextFolding.h"

namespace nuvek {

namespace {

std::filesystem::path dataFolder(const Paths& paths) {
    return paths.applicationSupport / "nuvek-hotkeys";
}

// The error_code overload keeps a failed check from throwing during construction; it then counts
// as not installed.
bool legacyScrollAppInstalled(const Paths& paths) {
    std::error_code error;
    return std::filesystem::exists(paths.applications / "Mos.app", error);
}

}  // namespace

// The array size must match the rows: a spare slot would hold an empty name, which an empty key
// would match.
const std::array<std::pair<std::string_view, std::string_view>, 31> AppModel::knownAppBundleIDs{{
    {"apps", "com.apple.apps.launcher"},
    {"app", "com.apple.apps.launcher"},
    {"system settings", "com.apple.systempreferences"},
    {"系统设置", "com.apple.systempreferences"},
    {"google chrome", "com.google.Chrome"},
    {"chrome", "com.google.Chrome"},
    {"microsoft edge", "com.microsoft.edgemac"},
    {"edge", "com.microsoft.edgemac"},
    {"lark", "com.bytedance.macos.feishu"},
    {"feishu", "com.bytedance.macos.feishu"},
    {"飞书", "com.bytedance.macos.feishu"},
    {"wechat", "com.tencent.xinWeChat"},
    {"微信", "com.tencent.xinWeChat"},
    {"obsidian", "md.obsidian"},
    {"ticktick", "com.TickTick.task.mac"},
    {"滴答清单", "com.TickTick.task.mac"},
    {"codex", "com.openai.codex"},
    {"dingtalk", "com.alibaba.DingTalkMac"},
    {"钉钉", "com.alibaba.DingTalkMac"},
    {"汽水音乐", "com.soda.music"},
    {"doubao", "com.bot.neotix.doubao"},
    {"豆包", "com.bot.neotix.doubao"},
    {"clash verge", "io.github.clash-verge-rev.clash-verge-rev"},
    {"marvis", "com.tencent.mac.marvis"},
    {"alttab", "com.lwouis.alt-tab-macos"},
    {"bob", "com.hezongyidev.Bob"},
    {"cleanshot x", "pl.maketheweb.cleanshotx"},
    {"typeless", "now.typeless.desktop"},
    {"stats", "eu.exelban.Stats"},
    {"向日葵", "com.oray.sunlogin.macclient"},
    {"awesun", "com.oray.sunlogin.macclient"},
}};

// The comparison is case-sensitive, so "chrome" gives com.google.Chrome while "Chrome" gives
// nothing.
std::optional<std::string_view> AppModel::knownAppBundleID(std::string_view key) {
    for (const auto& [name, bundleID] : knownAppBundleIDs) {
        if (name == key) return bundleID;
    }
    return std::nullopt;
}

const std::vector<KeepAwakeDurationOption>& AppModel::keepAwakeDurationOptions() {
    static const std::vector<KeepAwakeDurationOption> options{
        {0, "无限期"},   {30, "30 分钟"}, {60, "1 小时"},
        {120, "2 小时"}, {240, "4 小时"}, {480, "8 小时"},
    };
    return options;
}

// Members initialise in declaration order, so env_ and objectWillChange are ready before the
// fields that use them. The empty last component gives the optimizations path a trailing
// separator.
AppModel::AppModel(AppModelEnvironment environment)
    : env_(AppModelEnvironment::completed(std::move(environment))),
      advancedListeningAuthorized(objectWillChange, env_.accessibility->isProcessTrusted()),
      legacyScrollProfile(objectWillChange,
                          LegacyScrollProfile::empty(legacyScrollAppInstalled(env_.paths))),
      diagnosticsEnabled(objectWillChange, AppDiagnostics::isEnabled()),
      fileURL(dataFolder(env_.paths) / "shortcuts.json"),
      phraseURL(dataFolder(env_.paths) / "phrases.json"),
      optimizationDirectoryURL(dataFolder(env_.paths) / "optimizations" / ""),
      launcherIndexURL(dataFolder(env_.paths) / "launcher-index.json"),
      applicationFolders_(
          ApplicationFolders::from(env_.paths, env_.systemRoot, env_.desktopEntryFolders)),
      lastTrustedState(env_.accessibility->isProcessTrusted()),
      systemMonitor(std::make_unique<SystemMonitor>(env_.systemStatistics, env_.clock)),
      windowAccess_(std::make_unique<WindowAccess>(
          WindowAccess::Services{env_.workspace, env_.accessibilityElements, env_.windowList,
                                 env_.processRunner, env_.sleeper, env_.clock})) {}

// Runs while every member is still alive, so shutdown() can reach the engines and the environment.
AppModel::~AppModel() {
    shutdown();
}

AppModel::StatusCommand::StatusCommand(AppModel& model)
    : model_(model), saveFailuresAtStart_(model.saveFailureCount_) {
    ++model_.commandDepth_;
}

// Comparing counts ignores failures from before the command. If the outer command starts at 2 and
// a nested save fails, the count is 3: the nested guard returns at depth 1, and the outer one, at
// depth 0, restores the text if it is still set.
AppModel::StatusCommand::~StatusCommand() {
    if (--model_.commandDepth_ > 0) return;
    if (model_.saveFailureCount_ != saveFailuresAtStart_ && model_.unsavedFailureText_) {
        model_.statusMessage = *model_.unsavedFailureText_;
    }
}

AppModel::LookupBatch::LookupBatch(const AppModel& model) : model_(model) {
    if (model_.lookupBatchDepth_++ == 0) model_.lookupMemo_ = std::make_unique<LookupMemo>();
}

// Dropping the memo at depth 0 makes the next batch look everything up afresh.
AppModel::LookupBatch::~LookupBatch() {
    if (--model_.lookupBatchDepth_ == 0) model_.lookupMemo_.reset();
}

}  // namespace nuvek
