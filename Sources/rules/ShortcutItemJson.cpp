/*
 * Writes shortcut rules as JSON and reads them back strictly, with Chinese messages for whatever
 * does not fit. Reading goes from the document text through the list to single rules and their
 * fields. Each step returns the first error it meets, so no partial list reaches the caller. The
 * rule's position is passed down to the field readers so that their messages can name it.
 */
#include "rules/ShortcutItemJson.h"

#include <nlohmann/json.hpp>

#include "rules/Utf8Text.h"

namespace nuvek {

namespace {

using nlohmann::json;

// Longest stretch of a stored value quoted back in an error.
constexpr std::size_t kQuotedScalars = 40;

std::string jsonTypeName(const json& value) {
    switch (value.type()) {
        case json::value_t::null:
            return "空值（null）";
        case json::value_t::boolean:
            return "布尔值";
        case json::value_t::string:
            return "文本";
        case json::value_t::array:
            return "数组";
        case json::value_t::object:
            return "对象";
        // The integer, unsigned and floating-point types all land here and share one name.
        default:
            return "数字";
    }
}

std::string rulePrefix(std::size_t position) {
    return "第 " + std::to_string(position) + " 条规则";
}

Error wrongType(std::size_t position, std::string_view key, std::string_view wanted,
                const json& actual) {
    return Error{rulePrefix(position) + "的“" + std::string(key) + "”应为" + std::string(wanted) +
                 "，实际是" + jsonTypeName(actual) + "。"};
}

// Finds a required key of a rule object, or says that it is missing.
Expected<const json*> field(const json& object, std::string_view key, std::size_t position) {
    // `object` must be a JSON object. The returned pointer refers into it, so it is valid only
    // while that object lives unchanged; the readers below copy the value out at once.
    const auto found = object.find(key);
    if (found == object.end()) {
        return Error{rulePrefix(position) + "缺少“" + std::string(key) + "”。"};
    }
    return &*found;
}

Expected<std::string> stringField(const json& object, std::string_view key, std::size_t position) {
    auto value = field(object, key, position);
    if (!value) return value.error();
    if (!(*value)->is_string()) return wrongType(position, key, "文本", **value);
    return (*value)->get<std::string>();
}

Expected<bool> boolField(const json& object, std::string_view key, std::size_t position) {
    auto value = field(object, key, position);
    if (!value) return value.error();
    if (!(*value)->is_boolean())
        return wrongType(position, key, "布尔值（true 或 false）", **value);
    return (*value)->get<bool>();
}

Expected<std::vector<std::string>> stringArrayField(const json& object, std::string_view key,
                                                    std::size_t position) {
    auto value = field(object, key, position);
    if (!value) return value.error();
    if (!(*value)->is_array()) return wrongType(position, key, "文本数组", **value);
    std::vector<std::string> strings;
    for (const auto& element : **value) {
        if (!element.is_string()) {
            return Error{rulePrefix(position) + "的“" + std::string(key) + "”第 " +
                         std::to_string(strings.size() + 1) + " 项应为文本，实际是" +
                         jsonTypeName(element) + "。"};
        }
        strings.push_back(element.get<std::string>());
    }
    return strings;
}

// Line and column (both from 1, the column in characters) of a byte offset.
std::string placeOf(std::string_view text, std::size_t byteOffset) {
    // An error at the end of the input can be reported past the last byte; the clamp keeps both
    // loops inside the text.
    byteOffset = std::min(byteOffset, text.size());
    std::size_t line = 1;
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < byteOffset; ++i) {
        if (text[i] == '\n') ++line, lineStart = i + 1;
    }
    std::size_t column = 1;
    for (std::size_t offset = lineStart; offset < byteOffset; ++column) nextScalar(text, offset);
    return "第 " + std::to_string(line) + " 行第 " + std::to_string(column) + " 列";
}

std::string dumpPretty(const json& value) {
    return value.dump(2, ' ', false, json::error_handler_t::replace);
}

}  // namespace

json shortcutItemJson(const ShortcutItem& item) {
    json object = json::object();
    object["id"] = item.id;
    object["name"] = item.name;
    object["scope"] = item.scope;
    object["key"] = item.key;
    object["modifiers"] = item.modifiers;
    // Stored as a name, not a number, so reordering the enumeration does not change the meaning of
    // saved rules. The keys written here must match those read in decodeShortcutItem().
    object["action"] = std::string(rawValue(item.action));
    object["target"] = item.target;
    object["enabled"] = item.enabled;
    object["note"] = item.note;
    return object;
}

json shortcutItemsJson(const std::vector<ShortcutItem>& items) {
    json array = json::array();
    for (const auto& item : items) array.push_back(shortcutItemJson(item));
    return array;
}

std::string encodeShortcutItem(const ShortcutItem& item) {
    return dumpPretty(shortcutItemJson(item));
}

std::string encodeShortcutItems(const std::vector<ShortcutItem>& items) {
    return dumpPretty(shortcutItemsJson(items));
}

Expected<ShortcutItem> decodeShortcutItem(const json& object, std::size_t position) {
    // Checked first because find() on a non-object finds nothing, and the message would then
    // wrongly speak of a missing "id".
    if (!object.is_object()) {
        return Error{rulePrefix(position) + "应为对象，实际是" + jsonTypeName(object) + "。"};
    }
    ShortcutItem item;
    // Checked in field order, so the first problem of a rule is the one reported.
    for (auto [key, slot] : {std::pair{"id", &item.id},
                             {"name", &item.name},
                             {"scope", &item.scope},
                             {"key", &item.key}}) {
        // `slot` points at the member of `item` that belongs to `key`, so the four text fields
        // share one check.
        auto text = stringField(object, key, position);
        if (!text) return text.error();
        *slot = std::move(text).value();
    }
    auto modifiers = stringArrayField(object, "modifiers", position);
    if (!modifiers) return modifiers.error();
    item.modifiers = std::move(modifiers).value();

    auto actionText = stringField(object, "action", position);
    if (!actionText) return actionText.error();
    // A text that names no action fails the rule instead of falling back to the default openApp.
    // The message quotes at most kQuotedScalars characters of it.
    const auto action = shortcutActionFromRaw(*actionText);
    if (!action) {
        return Error{rulePrefix(position) + "的“action”不是可识别的动作：" +
                     truncatedScalars(*actionText, kQuotedScalars) + "。"};
    }
    item.action = *action;

    auto target = stringField(object, "target", position);
    if (!target) return target.error();
    item.target = std::move(target).value();
    auto enabled = boolField(object, "enabled", position);
    if (!enabled) return enabled.error();
    item.enabled = *enabled;
    auto note = stringField(object, "note", position);
    if (!note) return note.error();
    item.note = std::move(note).value();
    return item;
}

Expected<std::vector<ShortcutItem>> decodeShortcutItems(const json& array) {
    if (!array.is_array()) {
        return Error{"文件内容应为规则列表（JSON 数组），实际是" + jsonTypeName(array) + "。"};
    }
    std::vector<ShortcutItem> items;
    items.reserve(array.size());
    for (const auto& object : array) {
        // Rules are stored only after they decode, so the size plus one is the 1-based position of
        // the current rule.
        auto item = decodeShortcutItem(object, items.size() + 1);
        if (!item) return item.error();
        items.push_back(std::move(item).value());
    }
    return items;
}

Expected<std::vector<ShortcutItem>> decodeShortcutItemsDocument(std::string_view text) {
    try {
        // Decoding happens inside the try block as well, so exceptions thrown while the rules are
        // built are caught too. Errors returned by the decoder pass through with their own
        // message.
        return decodeShortcutItems(json::parse(text.begin(), text.end()));
    } catch (const json::parse_error& error) {
        // The parser counts from 1 and points at the byte it stopped on.
        const std::size_t offset = error.byte > 0 ? error.byte - 1 : 0;
        return Error{"文件不是有效的 JSON：" + placeOf(text, offset) + "附近有错误。"};
    } catch (const std::exception&) {
        // Takes what is not a parse_error, such as the out_of_range thrown for a number like
        // 1e999. This handler must stay second, since parse_error also derives from std::exception
        // and would lose its position here.
        return Error{"文件不是有效的 JSON：无法读取其内容。"};
    }
}

}  // namespace nuvek
