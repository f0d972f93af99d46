#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "phrases/PhraseItem.h"
#include "platform/Expected.h"

namespace nuvek {

// "phrases.json": a JSON array of objects with exactly the members enabled, id, note, output and
// trigger. Written pretty-printed with sorted keys; text that is not valid UTF-8 is written with
// U+FFFD in place of the bad bytes rather than failing.
std::string encodePhraseItems(const std::vector<PhraseItem>& phrases);

// Strict reading: every element needs all five members with their types (other members are
// ignored); one bad element fails the whole list. Never throws; the error says in Chinese what
// is wrong and where.
Expected<std::vector<PhraseItem>> decodePhraseItemsDocument(std::string_view text);

}  // namespace nuvek
