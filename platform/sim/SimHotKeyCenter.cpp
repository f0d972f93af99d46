/*
 * Keeps the simulated hot-key registry: installed handlers, registered combinations, and the
 * refusals a test has set up. A press or release looks up the id registered for its combination
 * and goes through post() to the main queue, where deliver() calls the newest handler and stores
 * its answer. Shared state is read and changed under mutex_, while handlers are called and
 * destroyed without it, so a handler may call back into this class.
 */
#include "platform/sim/SimHotKeyCenter.h"

#include <algorithm>

namespace nuvek {

HotKeyCenter::HandlerInstallation SimHotKeyCenter::installHandler(Handler handler) {
    std::lock_guard lock(mutex_);
    if (handlerInstallStatus_ != noErr) return {handlerInstallStatus_, std::nullopt};
    // Handlers and hot keys draw their references from the same counter, so a number given to one
    // is not given to the other.
    const HandlerRef ref{nextRef_++};
    handlers_.emplace_back(ref, std::move(handler));
    return {noErr, ref};
}

HotKeyCenter::Status SimHotKeyCenter::removeHandler(HandlerRef ref) {
    // Declared before the locked block so that it outlives the lock; destroying the handler may
    // run the destructors of whatever it captured, and those may need mutex_.
    std::vector<std::pair<HandlerRef, Handler>> removed;
    {
        std::lock_guard lock(mutex_);
        const auto found = std::find_if(handlers_.begin(), handlers_.end(),
                                        [&](const auto& h) { return h.first == ref; });
        if (found == handlers_.end()) return eventParameterNotFoundErr;
        removed.push_back(std::move(*found));
        handlers_.erase(found);
    }
    return noErr;  // the handler is released here, outside the lock
}

HotKeyCenter::Registration SimHotKeyCenter::registerHotKey(std::uint32_t keyCode,
                                                           std::uint32_t modifiers, HotKeyID id) {
    std::lock_guard lock(mutex_);
    const auto combination = std::make_pair(keyCode, modifiers);
    // Refusals come before the check for a taken combination, so a refused combination answers
    // with its own status even while it is registered. If it was refused twice, the earlier status
    // wins until stopRefusing() drops both.
    for (const auto& [refused, status] : refusals_) {
        if (refused == combination) return {status, std::nullopt};
    }
    const bool taken = std::any_of(registered_.begin(), registered_.end(), [&](const auto& r) {
        return r.keyCode == keyCode && r.modifiers == modifiers;
    });
    if (taken) return {eventHotKeyExistsErr, std::nullopt};
    const HotKeyRef ref{nextRef_++};
    registered_.push_back({keyCode, modifiers, id, ref});
    return {noErr, ref};
}

HotKeyCenter::Status SimHotKeyCenter::unregisterHotKey(HotKeyRef ref) {
    std::lock_guard lock(mutex_);
    const auto removed = std::erase_if(registered_, [&](const auto& r) { return r.ref == ref; });
    return removed > 0 ? noErr : eventParameterNotFoundErr;
}

void SimHotKeyCenter::setHandlerInstallStatus(Status status) {
    std::lock_guard lock(mutex_);
    handlerInstallStatus_ = status;
}

void SimHotKeyCenter::refuse(std::uint32_t keyCode, std::uint32_t modifiers, Status status) {
    std::lock_guard lock(mutex_);
    refusals_.push_back({{keyCode, modifiers}, status});
}

void SimHotKeyCenter::stopRefusing(std::uint32_t keyCode, std::uint32_t modifiers) {
    std::lock_guard lock(mutex_);
    std::erase_if(refusals_,
                  [&](const auto& r) { return r.first == std::make_pair(keyCode, modifiers); });
}

bool SimHotKeyCenter::press(std::uint32_t keyCode, std::uint32_t modifiers) {
    return queueFor(keyCode, modifiers, EventKind::pressed);
}

bool SimHotKeyCenter::release(std::uint32_t keyCode, std::uint32_t modifiers) {
    return queueFor(keyCode, modifiers, EventKind::released);
}

bool SimHotKeyCenter::queueFor(std::uint32_t keyCode, std::uint32_t modifiers, EventKind kind) {
    std::optional<HotKeyID> id;
    {
        std::lock_guard lock(mutex_);
        for (const auto& r : registered_) {
            // At most one entry matches, because registerHotKey() turns down a combination that is
            // already taken.
            if (r.keyCode == keyCode && r.modifiers == modifiers) id = r.id;
        }
    }
    if (!id) return false;
    post({static_cast<std::uint32_t>(kind), id});
    return true;
}

void SimHotKeyCenter::post(Event event) {
    // The event is copied into the task, but the center is held by plain pointer, so it must
    // outlive the tasks it has queued.
    mainQueue_.async([this, event] { deliver(event); });
}

void SimHotKeyCenter::deliver(const Event& event) {
    Handler handler;
    {
        std::lock_guard lock(mutex_);
        if (handlers_.empty()) return;
        // The copy keeps the handler callable even if it removes itself during the call. The
        // choice is made at delivery, so a handler installed after the press can still receive it.
        handler = handlers_.back().second;
    }
    const Status result = handler(event);
    std::lock_guard lock(mutex_);
    // Stored after the handler returns, so a handler that reads handlerResults() does not find its
    // own answer there yet.
    handlerResults_.push(result);
}

std::vector<SimHotKeyCenter::Registered> SimHotKeyCenter::registrations() const {
    std::lock_guard lock(mutex_);
    return registered_;
}

std::size_t SimHotKeyCenter::handlerCount() const {
    std::lock_guard lock(mutex_);
    return handlers_.size();
}

std::vector<HotKeyCenter::Status> SimHotKeyCenter::handlerResults() const {
    std::lock_guard lock(mutex_);
    return handlerResults_.entries();
}

}  // namespace nuvek
