/*
 * Loading always ends with a usable list: the decoded file, or the defaults when the file is
 * absent or cannot be read. A failed load also leaves a flag that writePhrases checks, so the
 * unreadable file is copied before it is replaced. Immediate and delayed saves both end in
 * writePhrases, and the expander is handed the current list by a separate reload step afterwards.
 */
#include <system_error>

#include "AppModelInternals.h"
#include "phrases/DefaultPhrases.h"
#include "phrases/PhraseItemJson.h"
#include "platform/FileIO.h"

// The phrase store and the expander's place in the model: loading, saving (at once and
// debounced), the reload, and the page's entry point.

namespace nuvek {

namespace {

constexpr std::string_view kPhraseLoadFailurePrefix = "快捷短语读取失败，已载入默认值：";
constexpr std::string_view kPhraseSaveFailurePrefix = "快捷短语保存失败：";

}  // namespace

void AppModel::loadPhrases() {
    // The returned message can be dropped because a failure has already been put in statusMessage.
    static_cast<void>(loadPhrasesFromFile());
}

std::optional<std::string> AppModel::loadPhrasesFromFile() {
    // Gathers the early returns into one Status, so that every failure takes the same fallback
    // path below.
    auto read = [this]() -> Status {
        if (auto created = createFolders(phraseURL.parent_path()); !created) return created;
        if (!fileExists(phraseURL)) {
            // Assigned before the write, because writePhrases encodes whatever the model holds at
            // that moment.
            phrases = defaultPhrases(*env_.uuids);
            writePhrases(Durability::rebuildableWhenNew);
            return Status::ok();
        }
        auto text = readWholeFile(phraseURL);
        if (!text) return text.error();
        auto decoded = decodePhraseItemsDocument(*text);
        if (!decoded) return decoded.error();
        phrases = std::move(decoded).value();
        return Status::ok();
    };
    // Reset before read() runs, since read() may itself call writePhrases, which looks at this
    // flag.
    phraseFileNeedsCopy_ = false;
    const Status status = read();
    if (!status) {
        phrases = defaultPhrases(*env_.uuids);
        // The file stays as it is; before anything is saved over it, a copy is kept beside it.
        phraseFileNeedsCopy_ = fileExists(phraseURL);
    }
    // Each load selects the first phrase, or nothing when the file held an empty list.
    selectedPhraseID = phrases->empty() ? std::nullopt : std::optional(phrases->front().id);
    if (status) return std::nullopt;
    std::string text = std::string(kPhraseLoadFailurePrefix) + status.error().description;
    statusMessage = text;
    return text;
}

void AppModel::savePhrasesOnly() {
    writePhrases(Durability::synced);
}

void AppModel::writePhrases(Durability durability) {
    // While the import holds the save, nothing is written and the copy flag stays as it was.
    if (holdSaveDuringKemoImport(false)) return;
    Status status = createFolders(phraseURL.parent_path());
    // If the copy fails, its error becomes the status and the write below is skipped, so the
    // unreadable file is not overwritten.
    if (status && phraseFileNeedsCopy_ && fileExists(phraseURL)) {
        auto kept = keepUnreadableCopy(phraseURL, fileTimestamp(env_.clock->now()));
        if (!kept) status = kept.error();
    }
    if (status) {
        // Cleared once the copy step has passed, so later saves do not make further copies.
        phraseFileNeedsCopy_ = false;
        status =
            writeFileAtomically(phraseURL, encodePhraseItems(*phrases), std::nullopt, durability);
    }
    if (!status) statusMessage = std::string(kPhraseSaveFailurePrefix) + status.error().description;
}

void AppModel::savePhrasesAndReload() {
    // The pending delayed save is dropped first, as the save and reload below already cover what
    // it would have done.
    phraseSaveWorkItem.cancel();
    pendingPhraseSave_ = {};
    phraseSaveNeedsReload = false;
    savePhrasesOnly();
    reloadPhraseExpander();
}

void AppModel::schedulePhrasesSave(bool reload) {
    // A reload once asked for survives later calls: scheduling with true and then with false still
    // reloads.
    phraseSaveNeedsReload = phraseSaveNeedsReload || reload;
    // Quitting runs the save alone: the expander ends with the process.
    schedulePhraseSaveWork(
        phraseSaveDelay, [this] { savePhrasesOnly(); },
        [this] {
            // The exchange reads and resets the request in one step, so the next delayed save
            // starts without it.
            if (std::exchange(phraseSaveNeedsReload, false)) reloadPhraseExpander();
        });
}

void AppModel::reloadPhraseExpander() {
    // Refreshed before the null check, so the permission state is updated even when no expander
    // exists.
    advancedListeningAuthorized = env_.accessibility->isProcessTrusted();
    if (!phraseExpander) return;
    if (*isPaused) {
        phraseExpander->stop();
    } else {
        phraseExpander->reload(*phrases);
    }
}

void AppModel::createPhraseExpander() {
    PhraseExpanderServices services{env_.eventTapFactory,
                                    env_.mainQueue,
                                    env_.accessibility,
                                    env_.workspace,
                                    env_.keyEventPoster,
                                    env_.pasteboard,
                                    env_.workspace->currentApplication().bundleIdentifier};
    // Notices reach the status line on a later turn of the main queue, never during a key.
    auto onNotice = [weakModel = std::weak_ptr<AppModel*>(selfReference_),
                     queue = env_.mainQueue](std::string text) {
        // The weak pointer is locked only when the queued work runs; if the model is gone by then,
        // the notice is dropped.
        queue->async([weakModel, text = std::move(text)] {
            if (auto model = weakModel.lock()) (*model)->statusMessage = text;
        });
    };
    phraseExpander = std::make_unique<PhraseExpander>(std::move(services), std::move(onNotice));
}

void AppModel::showPhraseWindow() {
    // The module is chosen before the window is shown, so the handler already finds the phrase
    // page selected.
    selectedModuleName = std::string(ModuleNames::phrases);
    if (showWindowHandler) showWindowHandler();
}

}  // namespace nuvek
