#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/MainQueue.h"
#include "platform/Pasteboard.h"
#include "platform/WorkItem.h"

namespace nuvek {

// The program pastes a text of its own through the pasteboard, then gives the pasteboard back
// what it held: every type, so that a copied image or rich text survives. Shared by the phrase
// expander and the insert-text rules.
inline constexpr double pasteboardRestoreDelay = 0.8;

struct PasteboardSwap {
    // The text is on the pasteboard. When the pasteboard refused it, its earlier content was put
    // back and nothing must be pasted.
    bool written = false;
    // Everything the pasteboard held before.
    PasteboardSnapshot previous;
};

// Makes `text` the pasteboard's only content and returns what it held before.
[[nodiscard]] PasteboardSwap swapPasteboardText(Pasteboard& pasteboard, std::string_view text);

// Puts `previous` back, whole, when the pasteboard still holds exactly the plain text `pasted`;
// otherwise (something else was copied meanwhile, or no text is there) leaves it alone.
void restorePasteboardIfUnchanged(Pasteboard& pasteboard, std::string_view pasted,
                                  const PasteboardSnapshot& previous);

// The same step, on the main queue after the delay. An empty `previous` schedules nothing: the
// pasted text stays, as there is nothing to give back.
WorkItemRef schedulePasteboardRestore(MainQueue& queue, std::shared_ptr<Pasteboard> pasteboard,
                                      std::string pasted, PasteboardSnapshot previous,
                                      double delay = pasteboardRestoreDelay);

}  // namespace nuvek
