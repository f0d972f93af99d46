#include "AppModel.h"

namespace nuvek {

// A new phrase, selected. The phrase store is not built yet, so it lives in memory only; the
// store's own save and the expander reload follow here once it exists.
void AppModel::addPhrase() {
    PhraseItem phrase{env_.uuids->next(), "ppdz", "通讯地址", true, ""};
    phrases.mutate([&](std::vector<PhraseItem>& list) { list.push_back(phrase); });
    selectedPhraseID = phrase.id;
}

}  // namespace nuvek
