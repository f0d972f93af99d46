#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/MainQueue.h"
#include "platform/Pasteboard.h"
#include "platform/WorkItem.h"

namespace nuvek {

// After a paste of our own the pasteboard gets its earlier text back, unless the user copied
// something else meanwhile. Shared by the phrase expander and the insert-text rules.
inline constexpr double pasteboardRestoreDelay = 0.8;

// Puts `previous` back when the pasteboard still holds exactly `inserted`; otherwise (something
// else was copied, or no text is there) leaves it alone.
void restorePasteboardIfUnchanged(Pasteboard& pasteboard, std::string_view inserted,
                                  std::string_view previous);

// The same step, on the main queue after the delay.
WorkItemRef schedulePasteboardRestore(MainQueue& queue, std::shared_ptr<Pasteboard> pasteboard,
                                      std::string inserted, std::string previous,
                                      double delay = pasteboardRestoreDelay);

}  // namespace nuvek
