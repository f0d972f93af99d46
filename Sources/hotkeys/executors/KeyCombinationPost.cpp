#include "hotkeys/executors/KeyCombinationPost.h"

#include "rules/HotkeyText.h"

namespace nuvek {

bool postKeyCombination(KeyEventPoster& poster, std::string_view text, bool keyEquivalent) {
    const auto parsed = parseHotkeyText(text);
    const auto code = parsed ? keyCode(parsed->key) : std::nullopt;
    if (!code) return false;
    InputEvent event;
    event.keyCode = static_cast<std::int64_t>(*code);
    event.flags = cgModifiers(parsed->modifiers);  // exactly these, no others
    const auto post = [&] {
        // An event that cannot be made is skipped; its partner still goes, so no key stays down.
        static_cast<void>(keyEquivalent ? poster.postKeyEquivalent(event) : poster.post(event));
    };
    event.type = EventType::keyDown;
    post();
    event.type = EventType::keyUp;
    post();
    return true;
}

}  // namespace nuvek
