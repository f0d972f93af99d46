/*
 * Replaces the pasteboard's content with a text and hands the earlier content to the caller as a
 * snapshot. The caller gives that snapshot either to the delayed restore or straight to the
 * immediate one, and both end in the same comparison with the pasted text.
 */
#include "phrases/PasteboardSwap.h"

#include "shell/AppDiagnostics.h"

namespace nuvek {

PasteboardSwap swapPasteboardText(Pasteboard& pasteboard, std::string_view text) {
    PasteboardSwap swap;
    // The snapshot has to come before the clearing, which leaves nothing to save.
    swap.previous = pasteboard.snapshot();
    pasteboard.clearContents();
    swap.written = pasteboard.setString(text);
    // A refused text must not cost the user what they had copied.
    if (!swap.written && !pasteboard.restore(swap.previous)) {
        AppDiagnostics::log("pasteboard_restore_failed");
    }
    return swap;
}

void restorePasteboardIfUnchanged(Pasteboard& pasteboard, std::string_view pasted,
                                  const PasteboardSnapshot& previous) {
    const auto current = pasteboard.string();
    if (!current || *current != pasted) return;
    if (!pasteboard.restore(previous)) AppDiagnostics::log("pasteboard_restore_failed");
}

WorkItemRef schedulePasteboardRestore(MainQueue& queue, std::shared_ptr<Pasteboard> pasteboard,
                                      std::string pasted, PasteboardSnapshot previous,
                                      double delay) {
    // Callers get a null reference here, so one that keeps the result must test it.
    if (previous.empty()) return nullptr;
    return queue.after(delay, [pasteboard = std::move(pasteboard), pasted = std::move(pasted),
                               previous = std::move(previous)] {
        restorePasteboardIfUnchanged(*pasteboard, pasted, previous);
    });
}

}  // namespace nuvek
