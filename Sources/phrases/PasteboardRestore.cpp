/*
 * Gives the pasteboard its earlier plain text back once a delay has passed. The comparison with
 * the inserted text happens when the delayed step runs, so a copy made during the wait is noticed.
 */
#include "phrases/PasteboardRestore.h"

#include "shell/AppDiagnostics.h"

namespace nuvek {

void restorePasteboardIfUnchanged(Pasteboard& pasteboard, std::string_view inserted,
                                  std::string_view previous) {
    const auto current = pasteboard.string();
    if (!current || *current != inserted) return;
    pasteboard.clearContents();
    if (!pasteboard.setString(previous)) AppDiagnostics::log("pasteboard_restore_failed");
}

WorkItemRef schedulePasteboardRestore(MainQueue& queue, std::shared_ptr<Pasteboard> pasteboard,
                                      std::string inserted, std::string previous, double delay) {
    // The closure owns both strings and shares the pasteboard, so the views it passes on stay
    // valid.
    return queue.after(delay, [pasteboard = std::move(pasteboard), inserted = std::move(inserted),
                               previous = std::move(previous)] {
        restorePasteboardIfUnchanged(*pasteboard, inserted, previous);
    });
}

}  // namespace nuvek
