#pragma once

#include <vector>

#include "phrases/PhraseItem.h"

namespace nuvek {

class UuidSource;

// The built-in list: the one sample phrase, with a new identifier.
std::vector<PhraseItem> defaultPhrases(UuidSource& uuids);

// The phrase that adding creates: the sample without its note.
PhraseItem newSamplePhrase(UuidSource& uuids);

}  // namespace nuvek
