/*
 * Listens to key-downs through an event tap and turns a typed trigger into its phrase's output.
 * Each key passes from the tap callback to the handler, which updates the typing buffer and asks
 * the matcher for a winner. A match only queues the expansion, so the callback can return and
 * swallow the key before any key is posted. One flag spans the time from the match until shortly
 * after the paste, and the handler ignores keys while it is set. Delayed steps reach the expander
 * through a weak reference, so they may outlive it.
 */
#include "phrases/PhraseExpander.h"

#include <array>

#include "hotkeys/engine/MainQueueRunLoop.h"
#include "phrases/PasteboardSwap.h"
#include "platform/Accessibility.h"
#include "platform/EventTapFactory.h"
#include "platform/KeyEventPoster.h"
#include "platform/MainQueue.h"
#include "platform/Pasteboard.h"
#include "platform/Workspace.h"
#include "text/TextGraphemes.h"

namespace nuvek {

namespace {

constexpr std::string_view kNoPermissionText = "快捷短语需要辅助功能授权。";
constexpr std::string_view kTapRefusedText = "快捷短语监听启动失败，请重新授权辅助功能。";
constexpr std::string_view kTapRecoveredText = "快捷短语监听已自动恢复。";
constexpr std::string_view kExpandedPrefix = "已展开快捷短语：";
constexpr std::string_view kPasteFailedText = "快捷短语展开失败：无法发送粘贴按键。";
constexpr std::string_view kPasteboardRefusedText = "快捷短语展开失败：剪贴板不接受文本。";

}  // namespace

PhraseExpander::PhraseExpander(PhraseExpanderServices services, Notice onNotice)
    : services_(std::move(services)),
      onNotice_(std::move(onNotice)),
      graphemes_(std::make_unique<TextGraphemes>()) {}

PhraseExpander::~PhraseExpander() {
    stop();
}

void PhraseExpander::reload(const std::vector<PhraseItem>& phrases) {
    matcher_.rebuild(phrases, *graphemes_);
    // Letters typed against the old list must not complete a trigger of the new one.
    buffer_.clear();
    if (matcher_.empty()) {
        // A running tap is kept when the list is not empty, since the callback reads the matcher
        // afresh for each key. Without a tap, each reload tries again, which is how listening
        // begins after permission was missing earlier.
        stop();
    } else if (!tap_) {
        startIfPossible();
    }
}

// May be called repeatedly: without a tap and source it only empties the buffer, so the destructor
// can call it after an earlier stop. The tap is disabled and invalidated before its run loop
// source stops and the references go.
void PhraseExpander::stop() {
    if (tap_) {
        tap_->setEnabled(false);
        tap_->invalidate();
    }
    if (tapSource_) tapSource_->stop();
    tap_.reset();
    tapSource_.reset();
    buffer_.clear();
}

void PhraseExpander::startIfPossible() {
    if (!services_.accessibility->isProcessTrusted()) {
        notice(std::string(kNoPermissionText));
        return;
    }
    auto callback = [weak = std::weak_ptr<PhraseExpander*>(self_)](InputEvent& event) {
        // The expander is gone: the event goes on as if there were no tap.
        const auto self = weak.lock();
        return self ? (*self)->tapCallback(event) : EventTap::Decision::pass;
    };
    auto tap = services_.eventTaps->createTap(
        EventTap::Location::session, EventTap::Placement::headInsert, EventTap::Options::defaultTap,
        eventMaskBit(EventType::keyDown), std::move(callback));
    if (!tap) {
        notice(std::string(kTapRefusedText));
        return;
    }
    // Stored before the tap is enabled, because the callback's recovery branch acts only when this
    // member is set.
    tap_ = tap;
    tapSource_ = std::make_shared<MainQueueRunLoop>(*services_.mainQueue);
    tap->addToRunLoop(tapSource_);
    tap->setEnabled(true);
}

EventTap::Decision PhraseExpander::tapCallback(InputEvent& event) {
    switch (event.type) {
        case EventType::tapDisabledByTimeout:
        case EventType::tapDisabledByUserInput:
            // The system has switched the tap off and no further keys would arrive, so it is
            // enabled again at once.
            if (tap_) {
                tap_->setEnabled(true);
                notice(std::string(kTapRecoveredText));
            }
            return EventTap::Decision::pass;
        case EventType::keyDown:
            return handle(event) ? EventTap::Decision::swallow : EventTap::Decision::pass;
        default:
            return EventTap::Decision::pass;
    }
}

bool PhraseExpander::handle(const InputEvent& event) {
    // Keys arriving during an expansion, including the posted Delete presses, must neither enter
    // the buffer nor start a second expansion.
    if (isExpanding_ || matcher_.empty()) return false;
    if (services_.workspace->isFrontmostBundleIdentifier(services_.ownBundleIdentifier)) {
        return false;
    }
    // A shortcut leaves the buffer as it is. Command, 0x100000, overlaps the 0x1C0000 mask and
    // returns here, while Shift, 0x20000, does not and goes on as typing.
    if ((event.flags & blockingModifiers) != 0) return false;
    switch (event.keyCode) {
        case returnKeyCode:
        case tabKeyCode:
        case escapeKeyCode:
            buffer_.clear();
            return false;
        case deleteKeyCode:
            // Follows the application's own erasing: after “ppx” and Delete the buffer holds “pp”,
            // so “dz” still completes “ppdz”.
            buffer_.removeLast();
            return false;
        default:
            break;
    }
    const std::u16string_view typed = event.typedText();
    if (!graphemes_->isSingleCharacter(typed)) {
        buffer_.clear();
        return false;
    }
    std::array<char16_t, PhraseTypingBuffer::unitsPerCharacter> lowered{};
    const auto length = TextGraphemes::lowercaseInto(typed, lowered);
    const std::u16string_view character(lowered.data(), length.value_or(0));
    // The order matters: append runs only for a lowered letter or digit. Anything else breaks the
    // run, so “pp-dz” leaves just “dz” in the buffer and does not match “ppdz”.
    if (!length || !TextGraphemes::hasAlphanumeric(character) || !buffer_.append(character)) {
        buffer_.clear();
        return false;
    }
    const PhraseCandidate* winner = matcher_.match(buffer_);
    if (!winner) return false;
    expand(*winner);
    buffer_.clear();
    return true;
}

// Sets the flag before queueing, so keys that arrive ahead of the queued step are already ignored.
// For “ppdz”, four characters, three Delete presses are needed. Trigger and output are copied into
// the closure because a reload may replace the candidate first.
void PhraseExpander::expand(const PhraseCandidate& candidate) {
    isExpanding_ = true;
    // The last character is the key being swallowed: it never reached the application.
    const std::size_t deletes = candidate.characters > 0 ? candidate.characters - 1 : 0;
    // After the callback has returned and the last key is swallowed.
    services_.mainQueue->async([weak = std::weak_ptr<PhraseExpander*>(self_), deletes,
                                trigger = candidate.phrase.trigger,
                                output = candidate.phrase.output] {
        if (const auto self = weak.lock()) (*self)->performExpansion(deletes, trigger, output);
    });
}

void PhraseExpander::performExpansion(std::size_t deletes, const std::string& trigger,
                                      const std::string& output) {
    // The pasteboard first: when it refuses the output, the typed trigger stays as it is.
    auto swap = swapPasteboardText(*services_.pasteboard, output);
    if (!swap.written) {
        notice(std::string(kPasteboardRefusedText));
    } else {
        for (std::size_t i = 0; i < deletes; ++i) pressKey(deleteKeyCode, 0);
        if (postPaste()) {
            // The restore waits because the application reads the pasteboard only when it handles
            // the posted Command-V; an immediate restore could make it paste the earlier content.
            schedulePasteboardRestore(*services_.mainQueue, services_.pasteboard, output,
                                      std::move(swap.previous));
            notice(std::string(kExpandedPrefix) + trigger);
        } else {
            // Nothing was pasted: the user's content comes back at once.
            restorePasteboardIfUnchanged(*services_.pasteboard, output, swap.previous);
            notice(std::string(kPasteFailedText));
        }
    }
    // Queued on success and on failure alike; without it the flag would stay set and no later
    // trigger would expand.
    services_.mainQueue->after(rearmDelay, [weak = std::weak_ptr<PhraseExpander*>(self_)] {
        if (const auto self = weak.lock()) (*self)->isExpanding_ = false;
    });
}

bool PhraseExpander::postPaste() {
    InputEvent event = InputEvent::keyboard(EventType::keyDown, vKeyCode, commandFlag);
    const bool down = services_.keyEvents->postKeyEquivalent(event);
    event.type = EventType::keyUp;
    // The key-up goes even when the key-down could not be made, so that no key stays down.
    const bool up = services_.keyEvents->postKeyEquivalent(event);
    return down && up;
}

void PhraseExpander::pressKey(std::int64_t keyCode, std::uint64_t flags) {
    InputEvent event = InputEvent::keyboard(EventType::keyDown, keyCode, flags);
    // An event that cannot be made is skipped; the remaining steps go on.
    static_cast<void>(services_.keyEvents->post(event));
    event.type = EventType::keyUp;
    static_cast<void>(services_.keyEvents->post(event));
}

void PhraseExpander::notice(std::string text) {
    // Calling an empty std::function throws, so an expander without a notice receiver stays
    // silent.
    if (onNotice_) onNotice_(std::move(text));
}

}  // namespace nuvek
