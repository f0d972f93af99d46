/*
 * Makes the built-in list from a fresh sample phrase, adding the note only here, so phrases the
 * user adds carry none.
 */
#include "phrases/DefaultPhrases.h"

#include "platform/UuidSource.h"

namespace nuvek {

PhraseItem newSamplePhrase(UuidSource& uuids) {
    return PhraseItem{uuids.next(), "ppdz", "通讯地址", true, ""};
}

std::vector<PhraseItem> defaultPhrases(UuidSource& uuids) {
    PhraseItem sample = newSamplePhrase(uuids);
    sample.note = "示例：输入 ppdz 自动替换成通讯地址。";
    return {sample};
}

}  // namespace nuvek
