#include "AppModel.h"

namespace nuvek {

// The built-in release notes are not built yet: no note is ever found for the running build, so
// none is offered.
void AppModel::showReleaseNoteIfNeeded() {}

// Waits for the release notes to remember the last acknowledged build; until then closing the
// announcement only clears the pending note and the sheet's flag.
void AppModel::markReleaseNoteSeen() {
    if (*pendingReleaseNote) pendingReleaseNote = std::nullopt;
    isReleaseNotePresented = false;
}

}  // namespace nuvek
