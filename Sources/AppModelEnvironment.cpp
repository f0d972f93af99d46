#include "AppModelEnvironment.h"

#include <cstdio>
#include <cstdlib>
#include <string>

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
    return environment;
}

}  // namespace nuvek
