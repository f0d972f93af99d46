#include "AppModelEnvironment.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "plugins/ImportGatedDefaults.h"
#include "rules/Joined.h"

namespace nuvek {

namespace {

// The null objects of the optional services: what the model meets where the host gives none.

class NoAccessibilityElements final : public AccessibilityElements {
  public:
    AXElement applicationElement(std::int32_t pid) const override { return AXElement{pid, 0}; }
    AXCopyResult copyAttributeValue(const AXElement&, std::string_view) const override {
        return AXCopyResult{AXError::apiDisabled, AXValue()};
    }
    AXError setAttributeValue(const AXElement&, std::string_view, const AXValue&) override {
        return AXError::apiDisabled;
    }
    AXError performAction(const AXElement&, std::string_view) override {
        return AXError::apiDisabled;
    }
};

class NoWindowList final : public WindowList {
  public:
    std::optional<std::vector<WindowInfo>> copyWindowInfo(std::uint32_t,
                                                          std::uint32_t) const override {
        return std::nullopt;
    }
};

class NoScreens final : public Screens {
  public:
    std::vector<ScreenInfo> screens() const override { return {}; }
    std::optional<ScreenInfo> mainScreen() const override { return std::nullopt; }
};

class NoKeyEventPoster final : public KeyEventPoster {
  public:
    bool post(const InputEvent&) override { return false; }
};

class NoProcessRunner final : public ProcessRunner {
  public:
    Expected<pid_t> start(const ProcessRequest&, ExitHandler) override { return unavailable(); }
    Expected<ProcessResult> run(const ProcessRequest&, std::optional<double>) override {
        return unavailable();
    }
    Expected<pid_t> startDetached(const ProcessRequest&) override { return unavailable(); }

  private:
    static Error unavailable() { return Error{"无法启动子进程。", 0}; }
};

class NoUsageMetadata final : public UsageMetadata {
  public:
    ApplicationUsage usage(const std::filesystem::path&) const override { return {}; }
};

// Lets no time pass.
class NoSleeper final : public Sleeper {
  public:
    void sleep(double) override {}
};

// Answers every alert with its last button, the one that cancels: nothing irreversible happens
// where no one can be asked.
class NoAlerts final : public Alerts {
  public:
    std::size_t runModal(const AlertRequest& request) override {
        return request.buttons.empty() ? 0 : request.buttons.size() - 1;
    }
};

class NoTrash final : public Trash {
  public:
    Status moveToTrash(const std::filesystem::path& item) override {
        return Error{"无法移到废纸篓：" + item.string(), 0};
    }
};

class InlineQueue final : public SerialQueue {
  public:
    void async(Work work) override { work(); }
};

// A build without an update channel: every request fails at once with a text that says why,
// so the update row ends on it instead of waiting for ever.
class NoUpdater final : public AppUpdating {
  public:
    void checkForUpdate(CheckCompletion completion) override { completion(unavailable()); }
    void downloadAndStage(const AppUpdateManifest&, StageCompletion completion) override {
        completion(unavailable());
    }
    Status launchInstaller(const StagedAppUpdate&) override { return unavailable(); }

  private:
    static Error unavailable() {
        return Error{"这个版本没有配置更新服务，无法检查或安装更新。", 0};
    }
};

class NoHttpClient final : public HttpClient {
  public:
    void fetchData(HttpRequest, DataCompletion completion) override {
        completion(Error{"网络不可用。"});
    }
    void download(HttpRequest, std::filesystem::path, DownloadCompletion completion) override {
        completion(Error{"网络不可用。"});
    }
};

// Keep-awake and the status page where the host has no power management or counters.
constexpr const char* noPowerManagement = "没有可用的电源管理服务";

class RefusedActivity final : public ProcessActivity {
  public:
    std::optional<std::string> failure() const override { return noPowerManagement; }
};

class NoProcessActivities final : public ProcessActivities {
  public:
    std::unique_ptr<ProcessActivity> begin(std::uint64_t, std::string) override {
        return std::make_unique<RefusedActivity>();
    }
};

class NoPowerAssertions final : public PowerAssertions {
  public:
    std::optional<std::uint32_t> declareUserActivity(std::string_view, std::uint32_t) override {
        return std::nullopt;
    }
    void release(std::uint32_t) override {}
};

class NoSystemStatistics final : public SystemStatistics {
  public:
    bool visitInterfaces(InterfaceVisitor&) override { return false; }
    MemoryReading readMemory() override { return {}; }
};

template <class Null, class Service>
void fillIfMissing(std::shared_ptr<Service>& service) {
    if (!service) service = std::make_shared<Null>();
}

}  // namespace

std::vector<std::string_view> AppModelEnvironment::missingRequiredServices() const {
    std::vector<std::string_view> missing;
    const auto require = [&](const auto& service, std::string_view name) {
        if (!service) missing.push_back(name);
    };
    require(clock, "clock");
    require(mainQueue, "mainQueue");
    require(defaults, "defaults");
    require(uuids, "uuids");
    require(workspace, "workspace");
    require(bundles, "bundles");
    require(accessibility, "accessibility");
    require(hotKeyCenter, "hotKeyCenter");
    require(eventTapFactory, "eventTapFactory");
    require(notificationCenter, "notificationCenter");
    require(distributedNotificationCenter, "distributedNotificationCenter");
    require(urlOpener, "urlOpener");
    require(pasteboard, "pasteboard");
    return missing;
}

AppModelEnvironment AppModelEnvironment::completed(AppModelEnvironment environment) {
    if (const auto missing = environment.missingRequiredServices(); !missing.empty()) {
        // A wiring fault of the program or of a test, not a condition to carry on from: stop
        // here, naming what is missing, rather than at its first use somewhere later.
        const std::string names = joined(missing, " ");
        std::fprintf(stderr, "AppModel: required services missing: %s\n", names.c_str());
        std::abort();
    }
    fillIfMissing<NoAccessibilityElements>(environment.accessibilityElements);
    fillIfMissing<NoWindowList>(environment.windowList);
    fillIfMissing<NoScreens>(environment.screens);
    fillIfMissing<NoKeyEventPoster>(environment.keyEventPoster);
    fillIfMissing<NoProcessRunner>(environment.processRunner);
    fillIfMissing<NoSleeper>(environment.sleeper);
    fillIfMissing<NoAlerts>(environment.alerts);
    fillIfMissing<NoTrash>(environment.trash);
    fillIfMissing<InlineQueue>(environment.backgroundQueue);
    fillIfMissing<NoUsageMetadata>(environment.usageMetadata);
    fillIfMissing<NoUpdater>(environment.updater);
    fillIfMissing<NoHttpClient>(environment.httpClient);
    // The configuration import writes the same settings on its own thread: the model's writes
    // of them wait while it runs.
    if (!std::dynamic_pointer_cast<ImportGatedDefaults>(environment.defaults))
        environment.defaults = std::make_shared<ImportGatedDefaults>(environment.defaults);
    fillIfMissing<NoProcessActivities>(environment.processActivities);
    fillIfMissing<NoPowerAssertions>(environment.powerAssertions);
    fillIfMissing<NoSystemStatistics>(environment.systemStatistics);
    return environment;
}

}  // namespace nuvek
