#include "AppModelInternals.h"
#include "plugins/ImportGatedDefaults.h"
#include "plugins/KemoConfigAllowlist.h"
#include "plugins/KemoConfigImporter.h"
#include "shell/NotificationNames.h"

// The recommended-configuration import as the model runs it: on a serial queue of its own with
// the request alone, back on the main queue to reload every piece of state it may have changed.

namespace nuvek {

namespace {

ImportGatedDefaults& gate(UserDefaults& defaults) {
    // The environment always wraps the store (AppModelEnvironment::completed()).
    return static_cast<ImportGatedDefaults&>(defaults);
}

}  // namespace

void AppModel::importKemoConfigAfterUserConfirmation() {
    if (*isImportingKemoConfig) return;
    isImportingKemoConfig = true;
    statusMessage = "正在下载云杉配置...";

    ImportGatedDefaults& defaults = gate(*env_.defaults);
    defaults.hold([](std::string_view key) { return kemoSettingForm(key).has_value(); });
    kemoImportHoldsSaves_ = true;

    const KemoConfigImportRequest request = KemoConfigImportRequest::appDefault(
        env_.paths, fileURL.parent_path(), fileURL, phraseURL, defaults.store());
    KemoConfigImportServices services;
    services.http = env_.httpClient;
    services.processes = env_.processRunner;
    services.home = env_.paths.home;
    // The identifier source belongs to the main thread: the built-in rules get theirs here.
    services.uuids = env_.uuids;
    if (auto builtIn = KemoConfigImporter::builtInConfigData(services))
        services.builtInData = std::move(builtIn).value();
    services.uuids = nullptr;
    services.now = [clock = env_.clock] { return clock->now(); };

    if (!kemoImportQueue_)
        kemoImportQueue_ = env_.threads->makeSerialQueue("cn.vorn.nuvek.hotkeys.kemoConfigImport");
    // The work holds the request, not the model: a model gone by the end hears nothing.
    kemoImportQueue_->async([request, services, queue = env_.mainQueue,
                             weakModel = std::weak_ptr<AppModel*>(selfReference_)] {
        auto outcome = std::make_shared<KemoExpected<KemoConfigImportResult>>(
            KemoConfigImporter::importRecommendedConfig(request, services));
        queue->async([weakModel, outcome] {
            auto model = weakModel.lock();
            if (!model) return;
            if (*outcome) {
                (*model)->finishKemoConfigImport(outcome->value());
            } else {
                (*model)->failKemoConfigImport(outcome->error());
            }
        });
    });
}

bool AppModel::holdSaveDuringKemoImport(bool rules) {
    if (!kemoImportHoldsSaves_) return false;
    (rules ? kemoRulesSaveWaiting_ : kemoPhrasesSaveWaiting_) = true;
    return true;
}

void AppModel::releaseKemoImportHold(bool writeWaiting) {
    kemoImportHoldsSaves_ = false;
    gate(*env_.defaults).release(writeWaiting);
    const bool rulesWaited = std::exchange(kemoRulesSaveWaiting_, false);
    const bool phrasesWaited = std::exchange(kemoPhrasesSaveWaiting_, false);
    if (!writeWaiting) return;
    if (rulesWaited) saveOnly();
    if (phrasesWaited) savePhrasesOnly();
}

void AppModel::finishKemoConfigImport(const KemoConfigImportResult& result) {
    // The imported configuration replaces what waited, as the confirmation said it would.
    releaseKemoImportHold(false);
    UserDefaults& defaults = *env_.defaults;
    lastKemoConfigImportBackupURL = result.backupURL;
    load();
    loadPhrases();
    selectedOptimizationIDs = loadOptimizationSelection(defaults);
    loadKeepAwakeSettings();
    sleepStatusItemVisible = defaults.boolValue("sleepStatusItemVisibleV1").valueOr(false);
    networkSpeedPluginEnabled = defaults.boolValue("networkSpeedPluginEnabledV1").valueOr(false);
    networkSpeedShowMemory = boolDefaultingTrue("networkSpeedShowMemoryV1");
    networkSpeedShowCPU = defaults.boolValue("networkSpeedShowCPUV1").valueOr(false);
    networkSpeedShowGPU = defaults.boolValue("networkSpeedShowGPUV1").valueOr(false);
    scrollSettings = loadScrollSettings();
    saveScrollSettings();
    reloadHotkeys();
    reloadPhraseExpander();
    reloadScrollEngine();
    env_.notificationCenter->post(std::string(NotificationNames::sleepStatusItemChanged));
    env_.notificationCenter->post(
        std::string(NotificationNames::networkSpeedPluginVisibilityChanged));
    isImportingKemoConfig = false;
    statusMessage = result.summary() + " 来源：" + result.sourceDescription + "。";
}

void AppModel::failKemoConfigImport(const KemoConfigImportError& error) {
    // Nothing is reloaded: what the model holds is what the rollback put back on disk, and the
    // saves that waited are written over it now.
    releaseKemoImportHold(true);
    isImportingKemoConfig = false;
    statusMessage = "云杉配置导入失败：" + error.description();
}

}  // namespace nuvek
