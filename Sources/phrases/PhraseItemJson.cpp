/*
 * Converts the phrase list to JSON text and back. Reading goes from the document to its elements
 * to their members, and the first failure at any level travels up as the result, so a caller gets
 * a complete list or one error.
 */
#include "phrases/PhraseItemJson.h"

#include <nlohmann/json.hpp>

namespace nuvek {

namespace {

using nlohmann::json;

std::string phrasePrefix(std::size_t position) {
    return "第 " + std::to_string(position) + " 条短语";
}

// A required member of one element with the wanted type, or why it is not there.
Expected<const json*> member(const json& object, const char* key, bool wantsText,
                             std::size_t position) {
    const auto found = object.find(key);
    if (found == object.end()) {
        return Error{phrasePrefix(position) + "缺少“" + key + "”。"};
    }
    // The flag picks the wanted type: text for four members, a boolean for “enabled”. There is no
    // conversion, so the string "true" is refused.
    if (wantsText ? !found->is_string() : !found->is_boolean()) {
        return Error{phrasePrefix(position) + "的“" + key + "”应为" +
                     (wantsText ? "文本" : "布尔值（true 或 false）") + "。"};
    }
    return &*found;
}

Expected<PhraseItem> decodePhrase(const json& object, std::size_t position) {
    if (!object.is_object()) return Error{phrasePrefix(position) + "应为对象。"};
    PhraseItem phrase;
    // This order decides which error is reported: an object lacking both “trigger” and “note”
    // names “trigger”.
    for (auto [key, slot] : {std::pair{"id", &phrase.id},
                             {"trigger", &phrase.trigger},
                             {"output", &phrase.output},
                             {"note", &phrase.note}}) {
        auto value = member(object, key, true, position);
        if (!value) return value.error();
        *slot = (*value)->get<std::string>();
    }
    auto enabled = member(object, "enabled", false, position);
    if (!enabled) return enabled.error();
    phrase.enabled = (*enabled)->get<bool>();
    return phrase;
}

}  // namespace

std::string encodePhraseItems(const std::vector<PhraseItem>& phrases) {
    json array = json::array();
    for (const auto& phrase : phrases) {
        // nlohmann's objects keep their keys sorted: enabled, id, note, output, trigger.
        array.push_back(json{{"enabled", phrase.enabled},
                             {"id", phrase.id},
                             {"note", phrase.note},
                             {"output", phrase.output},
                             {"trigger", phrase.trigger}});
    }
    // Indents by two blanks and leaves non-ASCII text unescaped, so Chinese phrases stay readable
    // in the file.
    return array.dump(2, ' ', false, json::error_handler_t::replace);
}

Expected<std::vector<PhraseItem>> decodePhraseItemsDocument(std::string_view text) {
    json document;
    try {
        document = json::parse(text.begin(), text.end());
    } catch (const std::exception&) {
        return Error{"文件不是有效的 JSON。"};
    }
    // Valid JSON of another kind, such as an object, stops here, while an empty array passes and
    // gives an empty list.
    if (!document.is_array()) return Error{"文件内容应为短语列表（JSON 数组）。"};
    std::vector<PhraseItem> phrases;
    phrases.reserve(document.size());
    for (const auto& element : document) {
        // Positions in messages count from 1. Every earlier element has been stored by now, so the
        // third one sees size 2 and is reported as 3.
        auto phrase = decodePhrase(element, phrases.size() + 1);
        if (!phrase) return phrase.error();
        phrases.push_back(std::move(phrase).value());
    }
    return phrases;
}

}  // namespace nuvek
