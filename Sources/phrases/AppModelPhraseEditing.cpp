/*
 * Adds and deletes phrases, moves the selection along and saves at once through
 * savePhrasesAndReload.
 */
#include "AppModel.h"
#include "phrases/DefaultPhrases.h"

namespace nuvek {

void AppModel::addPhrase() {
    const PhraseItem phrase = newSamplePhrase(*env_.uuids);
    phrases.mutate([&](std::vector<PhraseItem>& list) { list.push_back(phrase); });
    selectedPhraseID = phrase.id;
    savePhrasesAndReload();
}

void AppModel::deleteSelectedPhrase() {
    if (!*selectedPhraseID) return;
    const std::vector<PhraseItem>& list = *phrases;
    const auto found = std::find_if(list.begin(), list.end(), [&](const PhraseItem& phrase) {
        return phrase.id == **selectedPhraseID;
    });
    if (found == list.end()) return;
    // Prefers the following phrase, then the previous one: in A, B, C, deleting B selects C and
    // deleting C selects B.
    std::optional<std::string> next;
    if (found + 1 != list.end()) {
        next = (found + 1)->id;
    } else if (found != list.begin()) {
        next = (found - 1)->id;
    }
    const auto index = found - list.begin();
    // Cleared before the erase, so the selection never names a phrase that is gone.
    selectedPhraseID = std::nullopt;
    phrases.mutate([&](std::vector<PhraseItem>& all) { all.erase(all.begin() + index); });
    selectedPhraseID = next;
    savePhrasesAndReload();
}

}  // namespace nuvek
