#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "phrases/PhraseMatcher.h"
#include "phrases/PhraseTypingBuffer.h"
#include "platform/EventTap.h"

namespace nuvek {

class Accessibility;
class EventTapFactory;
class KeyEventPoster;
class MainQueue;
class Pasteboard;
class RunLoop;
class TextGraphemes;
class Workspace;

// What the expander reaches outside the process.
struct PhraseExpanderServices {
    std::shared_ptr<EventTapFactory> eventTaps;
    std::shared_ptr<MainQueue> mainQueue;
    std::shared_ptr<Accessibility> accessibility;
    std::shared_ptr<Workspace> workspace;
    std::shared_ptr<KeyEventPoster> keyEvents;
    std::shared_ptr<Pasteboard> pasteboard;
    // This program's own bundle identifier: typing in its own windows never expands.
    std::optional<std::string> ownBundleIdentifier;
};

// Makes phrases work in every application: a key-down tap on the main run loop remembers the
// last letters and digits typed; when they end with an enabled phrase's trigger it swallows the
// last key, erases the rest of the trigger with Delete presses and pastes the output through the
// pasteboard with Command-V, giving the pasteboard back its content afterwards.
//
// What the user types is never written anywhere: not to the events log, not to a notice (a
// notice names only the stored trigger of the phrase that expanded).
class PhraseExpander {
  public:
    using Notice = std::function<void(std::string)>;

    static constexpr std::int64_t returnKeyCode = 36;
    static constexpr std::int64_t tabKeyCode = 48;
    static constexpr std::int64_t escapeKeyCode = 53;
    static constexpr std::int64_t deleteKeyCode = 51;
    static constexpr std::int64_t vKeyCode = 9;
    // Control, Option and Command block handling; Shift and Caps Lock do not.
    static constexpr std::uint64_t blockingModifiers = 0x1C0000;
    static constexpr std::uint64_t commandFlag = 0x100000;
    static constexpr double rearmDelay = 0.2;

    // Stopped until the first reload. `onNotice` receives the Chinese notices for the status
    // line, on the main thread.
    PhraseExpander(PhraseExpanderServices services, Notice onNotice);
    ~PhraseExpander();
    PhraseExpander(const PhraseExpander&) = delete;
    PhraseExpander& operator=(const PhraseExpander&) = delete;

    // Takes the model's whole phrase list: rebuilds the expansion list, empties the buffer, and
    // starts listening (when there is something to expand) or stops.
    void reload(const std::vector<PhraseItem>& phrases);
    // Removes the tap and empties the buffer; the list and an expansion under way stay.
    void stop();

    bool isListening() const { return tap_ != nullptr; }
    bool isExpanding() const { return isExpanding_; }
    const PhraseMatcher& expansionList() const { return matcher_; }

  private:
    void startIfPossible();
    EventTap::Decision tapCallback(InputEvent& event);
    // True when the key-down is to be swallowed.
    bool handle(const InputEvent& event);
    void expand(const PhraseCandidate& candidate);
    void performExpansion(std::size_t deletes, const std::string& trigger,
                          const std::string& output);
    // Both halves of Command-V were posted.
    [[nodiscard]] bool postPaste();
    void pressKey(std::int64_t keyCode, std::uint64_t flags);
    void notice(std::string text);

    const PhraseExpanderServices services_;
    const Notice onNotice_;
    const std::unique_ptr<TextGraphemes> graphemes_;
    PhraseMatcher matcher_;
    PhraseTypingBuffer buffer_;
    bool isExpanding_ = false;
    std::shared_ptr<EventTap> tap_;
    std::shared_ptr<RunLoop> tapSource_;
    // Held weakly by the tap's callback and the delayed steps: gone with the expander, they do
    // nothing.
    const std::shared_ptr<PhraseExpander*> self_ = std::make_shared<PhraseExpander*>(this);
};

}  // namespace nuvek
