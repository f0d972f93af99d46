#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/Accessibility.h"
#include "platform/AudioVolume.h"
#include "platform/Clock.h"
#include "platform/DynamicLoader.h"
#include "platform/EventTap.h"
#include "platform/EventTapFactory.h"
#include "platform/InputMonitoring.h"
#include "platform/MainQueue.h"
#include "platform/NotificationCenter.h"
#include "platform/RunLoop.h"
#include "platform/Screens.h"
#include "platform/ScrollEventPoster.h"
#include "platform/ThreadFactory.h"
#include "platform/TimerSerialQueue.h"
#include "platform/Workspace.h"
#include "scroll/ScreenSnapshot.h"
#include "scroll/ScrollEngineSettings.h"
#include "scroll/ScrollEventTraits.h"
#include "scroll/SystemVolumeController.h"
#include "scroll/SystemVolumeSettingsAlert.h"
#include "scroll/VolumeOverlayHUD.h"

namespace nuvek {

// Smooth mouse-wheel scrolling and the volume hot corner. A scroll-wheel tap on a thread of its
// own swallows ordinary mouse-wheel events and posts the engine's own pixel events instead,
// reversed and scaled, at once or spread over 8 ms frames on the smoothing queue; wheel events
// over a screen's top-right corner change the output volume on the main thread. A watchdog
// re-enables a tap the system switched off.
//
// The model drives it from the main thread through update(), stop() and isRunning(); the notices
// leave through onNotice, on the main thread.
class ScrollEngine final {
  public:
    using NoticeHandler = std::function<void(const std::string&)>;

    struct Services {
        std::shared_ptr<const Clock> clock;
        std::shared_ptr<MainQueue> mainQueue;
        std::shared_ptr<const Accessibility> accessibility;  // none: never trusted
        std::shared_ptr<InputMonitoring> inputMonitoring;    // none: granted
        std::shared_ptr<EventTapFactory> eventTaps;          // none: no tap can be made
        std::shared_ptr<ThreadFactory> threads;
        std::shared_ptr<ScrollEventPoster> poster;  // none: no event can be made
        std::shared_ptr<Screens> screens;           // none: no screens
        // None: queues of their own from `threads`, made on the first start.
        std::shared_ptr<TimerSerialQueue> watchdogQueue;
        std::shared_ptr<TimerSerialQueue> smoothingQueue;
        // The volume: none is a system without an adjustable output.
        std::shared_ptr<AudioVolume> audio;
        std::shared_ptr<DynamicLoader> loader;  // finds the system's volume indicator
        VolumeOverlayHUD::PanelFactory hudPanels;
        std::shared_ptr<NotificationCenter> localCenter;  // none: no status-item flash
        std::shared_ptr<const Workspace> workspace;
    };

    static constexpr std::string_view threadName = "nuvek-scroll-eventtap";
    static constexpr std::string_view watchdogQueueLabel =
        "cn.vorn.nuvek.hotkeys.scroll-eventtap-watchdog";
    static constexpr std::string_view smoothingQueueLabel = "cn.vorn.nuvek.hotkeys.smooth-scroll";
    // Marks the engine's own events in their user-data field.
    static constexpr std::int64_t syntheticEventMarker = 0x4E55564B5343524Cll;  // "NUVKSCRL"
    static constexpr double watchdogInterval = 2.0;
    static constexpr double frameInterval = 0.008;
    static constexpr double slowFrameInterval = 0.018;
    static constexpr double deadZone = 0.8;
    // Inputs waiting for the smoothing queue; beyond it they add into the newest.
    static constexpr std::size_t handOffCapacity = 64;

    static constexpr std::string_view accessibilityText =
        "鼠标滚动或鼠标音量插件需要辅助功能授权：请在系统设置里打开本 App 的辅助功能权限。";
    static constexpr std::string_view inputMonitoringText =
        "鼠标音量需要输入监控权限：请在系统设置 > 隐私与安全性 > 输入监控里打开本 App 后重启。";
    static constexpr std::string_view tapFailedText =
        "内置滚动启动失败：请确认辅助功能/输入监控权限后重启。";
    static constexpr std::string_view recoveredText = "内置滚动引擎已自动恢复。";
    static constexpr std::string_view roundedAwayText =
        "内置滚动未产生有效滚轮事件：请关闭平滑滚动或调高步长。";
    static constexpr std::string_view cannotCreateText =
        "内置滚动无法创建合成滚轮事件：请确认辅助功能/输入监控权限后重启。";
    static constexpr std::string_view noVolumeText = "没有找到可调节的系统输出音量。";

    // Counters of the current smoothing motion (cleared when it ends).
    struct SmoothingCounters {
        std::int64_t queuedInputs = 0;
        std::int64_t coalescedInputs = 0;
        std::int64_t generatedEvents = 0;
        std::int64_t droppedFrames = 0;
        std::int64_t frameCount = 0;
        std::int64_t slowFrames = 0;
        std::int64_t zeroOutputFrames = 0;
        double frameIntervalTotal = 0;
        double maxFrameInterval = 0;
        bool operator==(const SmoothingCounters&) const = default;
    };

    ScrollEngine(Services services, NoticeHandler onNotice);
    // stop(), then waits for queued work that found the engine before it began to go.
    ~ScrollEngine();
    ScrollEngine(const ScrollEngine&) = delete;
    ScrollEngine& operator=(const ScrollEngine&) = delete;

    // Stores the settings and starts, re-arms or stops the tap; false when it could not start
    // (a notice has been sent).
    [[nodiscard]] bool update(const ScrollEngineSettings& settings);
    void stop();
    bool isRunning() const { return isRunning_.load(std::memory_order_acquire); }
    ScrollEngineSettings settings() const;

    // ---- looked at by tests and the benchmarks
    // The tap's callback, as the tap thread calls it.
    EventTap::Decision handleEvent(InputEvent& event);
    EventTap::Location activeTapLocation() const { return activeTapLocation_.load(); }
    // Smoothing queue only (tests run it on the main thread).
    const SmoothingCounters& smoothingCounters() const { return smoothCounters_; }
    bool isSmoothing() const { return static_cast<bool>(smoothTimer_); }
    // Makes the tap thread see the displays as they are now (the engine does it on every
    // change it hears of). Main thread.
    void republishScreens();

  private:
    using Weak = std::weak_ptr<ScrollEngine*>;
    using Fields = std::map<std::string, std::string>;
    struct Vector2 {
        double x = 0;
        double y = 0;
    };
    struct SmoothInput {
        SyntheticEventSource source;
        EventTap::Location location = EventTap::Location::hid;
        double factor = 0;
        double x = 0;
        double y = 0;
        std::int64_t merged = 1;
    };

    Weak weak() const { return self_; }
    std::int64_t nowNanos() const { return services_.clock->uptimeNanos(); }
    // ---- lifecycle (ScrollEngine.cpp)
    bool start(const ScrollEngineSettings& settings);
    void storeSettings(const ScrollEngineSettings& settings);
    void runEventTapThread(const std::shared_ptr<RunLoop>& loop,
                           const std::shared_ptr<EventTap>& tap, ScrollEngineSettings captured,
                           EventTap::Location location);
    void makeQueuesIfNeeded();
    // Ends the tap and its thread, if any.
    void endEventTap();
    void startEventTapWatchdog();
    void watchdogTick();
    void reenableEventTap(std::string_view reason);
    void notifyScrollFailure(std::string_view text);
    void sendNotice(std::string_view text);
    Fields lifecycleFields(const ScrollEngineSettings& settings, const Fields& extra = {}) const;
    void logLifecycle(std::string_view event, const Fields& extra = {}) const;
    static std::string tapLocationName(EventTap::Location location);
    // True, and the slot taken, when the log is on and a second has passed since `last`.
    static bool claimLogSlot(std::atomic<std::int64_t>& last, std::int64_t now);
    bool logDue(std::atomic<std::int64_t>& last) const;

    // ---- the callback and posting (ScrollEngineCallback.cpp)
    void postSyntheticScroll(const InputEvent& event, double x, double y, bool smooth,
                             const ScrollEngineSettings& settings);
    // Posts one marked pixel event with the posting depth raised; false when it could not be
    // made (the failure notice has been sent).
    void postWheel(const SyntheticEventSource& source, EventTap::Location location,
                   std::int32_t wheel1, std::int32_t wheel2, std::string_view mode,
                   std::string_view thread);
    void logScrollDecision(std::string_view decision, const ScrollEventTraits& traits,
                           const ScrollEngineSettings& settings, const InputEvent& event, double dy,
                           double dx);
    Fields baseScrollFields(const ScrollEventTraits& traits,
                            const ScrollEngineSettings& settings) const;
    static Fields scrollEventFields(const InputEvent& event, double dy, double dx);

    // ---- smoothing (ScrollEngineSmoothing.cpp)
    void enqueueSmoothScroll(const SyntheticEventSource& source, EventTap::Location location,
                             double factor, double x, double y);
    void drainSmoothInputs();
    void smoothInput(const SmoothInput& input);
    void startSmoothScrollTimerIfNeeded();
    void smoothFrame();
    void stopSmoothScrollTimer();
    void cancelSmoothScroll();
    Fields smoothScrollDiagnosticFields(std::string_view reason, double interval, double outputX,
                                        double outputY, const Fields& extra) const;

    // ---- hot corner (ScrollEngineHotCorner.cpp)
    bool testHotCorner(const InputEvent& event, const ScrollEventTraits& traits, double dx,
                       double dy, const ScrollEngineSettings& settings);
    void handleVolumeHotCorner(const InputEvent& event, const ScrollEventTraits& traits,
                               double verticalDelta, const ScrollEngineSettings& settings);
    void scheduleVolumeFlush(double delay);
    void flushVolume();

    Services services_;
    const NoticeHandler onNotice_;
    std::shared_ptr<ScrollEngine*> self_;
    bool ownsQueues_ = false;  // made from `threads`, ended with the engine
    // The two queues in use, fixed at the first start.
    TimerSerialQueue* watchdogQueue_ = nullptr;
    TimerSerialQueue* smoothingQueue_ = nullptr;

    // ---- settings: written on the main thread, read whole by every thread
    mutable std::mutex settingsLock;  // guards settings_
    ScrollEngineSettings settings_ = ScrollEngineSettings::defaults();

    // ---- tap and thread
    std::mutex tapLock;                         // guards eventTap_ and eventTapRunLoop_
    std::shared_ptr<EventTap> eventTap_;        // by tapLock
    std::shared_ptr<RunLoop> eventTapRunLoop_;  // by tapLock
    std::thread eventTapThread_;                // main thread
    std::atomic<EventTap::Location> activeTapLocation_{EventTap::Location::hid};
    std::atomic<bool> isRunning_{false};
    WorkItemRef eventTapWatchdogTimer_;  // main thread

    // ---- synthetic posting, shared by the tap thread and the smoothing queue
    mutable std::mutex syntheticPostingLock;  // guards syntheticPostingDepth_
    std::int64_t syntheticPostingDepth_ = 0;

    // ---- notices and log rate limits
    std::atomic<double> lastScrollFailureNoticeAt_{0};      // wall-clock seconds
    std::atomic<std::int64_t> lastScrollDecisionLogAt_{0};  // uptime nanoseconds, all below
    std::atomic<std::int64_t> lastEventTapCallbackLogAt_{0};
    std::atomic<std::int64_t> lastHotCornerMissLogAt_{0};
    std::atomic<std::int64_t> lastHotCornerHitLogAt_{0};
    std::atomic<std::int64_t> smoothScrollLastPostLogAt_{0};
    std::atomic<std::int64_t> smoothScrollLastInputLogAt_{0};
    std::atomic<std::int64_t> smoothScrollLastStatsLogAt_{0};

    // ---- displays: published by the main thread, read by the tap thread
    std::atomic<const ScreenSnapshot*> screenSnapshot_{nullptr};
    // Every snapshot the tap thread may still be reading; pruned while no tap thread runs.
    std::vector<std::unique_ptr<const ScreenSnapshot>> screenSnapshots_;  // main thread
    ObserverToken screensObservation_;

    // ---- the hand-off to the smoothing queue
    std::mutex handOffLock;  // guards the three below
    std::array<SmoothInput, handOffCapacity> handOff_{};
    std::size_t handOffCount_ = 0;
    // A drain is queued or the frame timer runs: it will take what is handed off.
    bool smoothConsumerActive_ = false;

    // ---- smoothing motion (smoothing queue only)
    WorkItemRef smoothTimer_;
    SyntheticEventSource smoothSource_;
    bool hasSmoothSource_ = false;
    EventTap::Location smoothTapLocation_ = EventTap::Location::hid;
    Vector2 smoothBuffer_;
    Vector2 smoothCurrent_;
    Vector2 smoothRemainder_;
    Vector2 smoothDelta_;
    double smoothTransition_ = 0.09;
    SmoothingCounters smoothCounters_;
    std::optional<std::int64_t> smoothLastFrameAt_;

    // ---- volume (main thread)
    SystemVolumeController volumeController_;
    SystemVolumeSettingsAlert volumeAlert_;
    VolumeOverlayHUD volumeHUD_;
    double pendingVolumeDelta_ = 0;
    bool volumeFlushScheduled_ = false;
};

}  // namespace nuvek
