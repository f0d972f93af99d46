// The primary status item with its volume flash, the status menu, the memory item and the
// one-second status-metrics timer.

#include <QApplication>
#include <QWidget>

#include <cmath>
#include <cstdio>

#include "AppModel.h"
#include "app/AppDelegate.h"
#include "rules/Utf8Text.h"
#include "shell/AppDiagnostics.h"
#include "shell/LogValues.h"
#include "status/FormatBytes.h"

namespace nuvek {

namespace {

using Font = StatusItem::Font;

// Goes with the empty title; setPrimaryStatusItemDisplay picks a real font as soon as there is
// text.
const Font idleFont{1, Font::Weight::regular, false};

// Counts Unicode scalars, not bytes, because the result picks widths and font sizes. The loop ends
// only because nextScalar moves offset forward on each pass.
std::size_t scalarCount(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t offset = 0; offset < text.size(); ++count) nextScalar(text, offset);
    return count;
}

}  // namespace

// May be called again: an existing item is kept and only put back to its idle look without a click
// action.
void AppDelegate::createPrimaryStatusItem() {
    if (!statusItem_) {
        // The callback holds a weak reference, so a menu action that arrives after self_ is
        // released does nothing.
        std::weak_ptr<AppDelegate*> weak = self_;
        statusItem_ = services_.statusBar->addItem(std::string(primaryStatusItemAutosaveName),
                                                   [weak](MenuAction action) {
                                                       if (const auto self = weak.lock())
                                                           (*self)->perform(action);
                                                   });
    }
    statusItem_->setLook(StatusItem::Look{"", 0.0, idleFont, ""});
    statusItem_->setClickAction(std::nullopt);
    AppDiagnostics::log("status_item_volume_started",
                        {{"enabled", logvalue::truth(model_.mouseVolumePluginEnabled())},
                         {"autosaveName", statusItem_->autosaveName()},
                         {"mode", "native_button"}});
}

// The menu is built from plain values and does not follow the model, so this has to run again
// after either value changes. The login status is refreshed first so that the new menu shows the
// current state, and it is refreshed even when there is no item.
void AppDelegate::refreshStatusMenu() {
    model_.refreshLaunchAtLoginStatus();
    if (!statusItem_) return;
    statusItem_->setMenu(statusMenuDescription(model_.isPaused, model_.launchAtLoginEnabled));
}

void AppDelegate::buildMemoryStatusItem() {
    if (memoryStatusItem_) return;
    std::weak_ptr<AppDelegate*> weak = self_;
    memoryStatusItem_ = services_.statusBar->addItem(std::string(memoryStatusItemAutosaveName),
                                                     [weak](MenuAction action) {
                                                         if (const auto self = weak.lock())
                                                             (*self)->perform(action);
                                                     });
    // Placeholder until the first sample arrives. Later updates copy this look and change only its
    // title and tooltip, so the font and the unset width chosen here stay.
    memoryStatusItem_->setLook(
        StatusItem::Look{"M--", std::nullopt, Font{11, Font::Weight::medium, true}, "内存占用"});
    memoryStatusItem_->setClickAction(MenuAction::showSystemStatus);
}

// Clearing the pointer after the removal turns later updates into no-ops and lets
// buildMemoryStatusItem add a fresh item.
void AppDelegate::removeMemoryStatusItem() {
    if (!memoryStatusItem_) return;
    services_.statusBar->removeItem(memoryStatusItem_);
    memoryStatusItem_.reset();
}

void AppDelegate::sampleMemoryStatusItem() {
    if (memoryMonitor_) updateMemoryStatusItem(memoryMonitor_->sample().memory);
}

void AppDelegate::updateMemoryStatusItem(const MemoryUsageSnapshot& memory) {
    if (!memoryStatusItem_) return;
    // Formatted on the stack and compared first: an unchanged second allocates nothing.
    char title[32];
    // Rounding first sends halves away from zero: a ratio of 0.625 gives 62.5 and then "M63%",
    // where "%.0f" alone would round the tie to the even 62.
    std::snprintf(title, sizeof title, "M%.0f%%", std::round(memory.usedRatio() * 100) + 0.0);
    char tooltip[160];
    // Qualified because the local array named title hides the function.
    const std::string_view pressure = nuvek::title(memory.pressure);
    // A string_view need not end in a null, hence the explicit length. The byteCountText results
    // are temporaries that live until this call has finished.
    std::snprintf(tooltip, sizeof tooltip, "内存 %s / %s · %.*s",
                  byteCountText(memory.usedBytes).text, byteCountText(memory.totalBytes).text,
                  static_cast<int>(pressure.size()), pressure.data());
    const StatusItem::Look& shown = memoryStatusItem_->look();
    if (shown.title == title && shown.tooltip == tooltip) return;
    StatusItem::Look look = shown;
    look.title = title;
    look.tooltip = tooltip;
    memoryStatusItem_->setLook(std::move(look));
}

// Empty text means idle: the tooltip argument is then ignored and the idle font stays, while the
// width is applied in both cases.
void AppDelegate::setPrimaryStatusItemDisplay(const std::string& text, double width,
                                              const std::string& tooltip) {
    if (!statusItem_) return;
    StatusItem::Look look{text, width, idleFont, ""};
    if (!text.empty()) {
        // "100%" has four scalars and gets size 13; "1000%" has five and drops to 11.
        look.font = Font{scalarCount(text) <= 4 ? 13.0 : 11.0, Font::Weight::semibold, true};
        look.tooltip = tooltip;
    }
    statusItem_->setLook(std::move(look));
}

// Shows the volume for volumeFlashDuration and then returns the item to idle. The value is already
// a percentage, so 42.5 shows as "43%". A value that is not finite is ignored and leaves a running
// flash alone.
void AppDelegate::flashStatusItemVolume(double volume, const std::string& source) {
    if (!std::isfinite(volume)) return;
    char text[400];  // the largest finite double has 309 digits
    // Halves away from zero; "+ 0.0" turns a negative zero into "0".
    std::snprintf(text, sizeof text, "%.0f%%", std::round(volume) + 0.0);
    const std::string shown = text;
    // Without this, the reset of an earlier flash would clear the new text too soon.
    statusItemVolumeResetWorkItem_.cancel();
    // "75%" has three scalars and gets 48; "100%" has four and gets 56.
    setPrimaryStatusItemDisplay(shown, scalarCount(shown) < 4 ? 48.0 : 56.0, "当前音量：" + shown);
    AppDiagnostics::log("volume_feedback_status_item_flash",
                        {{"source", source},
                         {"volume", shown},
                         {"appActive", logvalue::truth(isApplicationActive())},
                         {"appHidden", logvalue::truth(isApplicationHidden())}});
    statusItemVolumeResetWorkItem_ = ScopedWorkItem(
        services_.mainQueue->after(volumeFlashDuration, weakly([](AppDelegate& delegate) {
                                       delegate.setPrimaryStatusItemDisplay("", 0, "");
                                       delegate.statusItemVolumeResetWorkItem_.cancel();
                                   })));
}

// Ticks once directly so the items need not wait a second for their first values. Cancelling the
// old timer keeps a second call from leaving two running.
void AppDelegate::startStatusMetricsTimer() {
    statusMetricsTick();
    statusMetricsTimer_.cancel();
    statusMetricsTimer_ = ScopedWorkItem(services_.mainQueue->every(
        1.0, weakly([](AppDelegate& delegate) { delegate.statusMetricsTick(); })));
}

// The sleep item is updated on each tick, but memory is sampled here only while the network speed
// plugin is off.
void AppDelegate::statusMetricsTick() {
    updateSleepStatusItem();
    if (model_.networkSpeedPluginEnabled.get()) return;
    sampleMemoryStatusItem();
}

bool AppDelegate::isApplicationActive() const {
    return QGuiApplication::applicationState() == Qt::ApplicationActive;
}

// Minimized windows count as hidden, and so does having no top-level window at all.
bool AppDelegate::isApplicationHidden() const {
    // No window of the application shows (the nearest to an application hidden from view).
    for (const QWidget* top : QApplication::topLevelWidgets()) {
        if (top->isVisible() && !top->isMinimized()) return false;
    }
    return true;
}

}  // namespace nuvek
