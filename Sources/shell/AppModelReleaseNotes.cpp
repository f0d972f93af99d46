#include "AppModel.h"
#include "shell/ReleaseNotes.h"

namespace nuvek {

void AppModel::showReleaseNoteIfNeeded() {
    if (pendingReleaseNote->has_value() || isReleaseNotePresented) return;
    auto note = ReleaseNotes::entry(currentBuildNumber());
    if (!note) return;
    // Nothing is stored here: a note shown but never acknowledged is offered again next time.
    const std::int64_t lastSeen =
        env_.defaults->integerValue(lastSeenReleaseNotesBuildDefaultsKey).valueOr(0);
    if (lastSeen >= note->build) return;
    pendingReleaseNote = std::move(note);
    isReleaseNotePresented = true;
}

void AppModel::markReleaseNoteSeen() {
    if (const auto& note = pendingReleaseNote.get()) {
        env_.defaults->set(lastSeenReleaseNotesBuildDefaultsKey,
                           PlistValue(static_cast<std::int64_t>(note->build)));
    }
    pendingReleaseNote = std::nullopt;
    isReleaseNotePresented = false;
}

void AppModel::openReleaseNotesChangelog() {
    const auto& note = pendingReleaseNote.get();
    // The answer is ignored on purpose: whether or not a browser came up, the sheet and the
    // pending note stay as they are, and the sheet covering the window has no line to report it.
    [[maybe_unused]] const bool accepted =
        env_.urlOpener->openURL(note ? note->changelogURL : ReleaseNotes::fallbackChangelogURL());
}

}  // namespace nuvek
