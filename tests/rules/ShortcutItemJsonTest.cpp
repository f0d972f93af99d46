/*
 * Checks the JSON form of shortcut rules in both directions. Encoding has to give a stable, sorted
 * and indented text, and decoding has to give back equal rules or a single error description meant
 * for the user. The failure tests build a valid document with documentWith, damage one place in it
 * and compare the whole message, so wording and positions are part of what is fixed here.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "rules/ShortcutItemJson.h"

namespace nuvek {
namespace {

using nlohmann::json;

// The quotes in the name and the line break and final backslash in the note need escaping in JSON,
// so every test using this rule also exercises that.
ShortcutItem sampleRule() {
    return ShortcutItem{"6F9619FF-8B86-4011-B42D-00CF4FC964FF",
                        "打开 \"终端\"",
                        "App",
                        "T",
                        {"control", "option"},
                        ShortcutAction::openApp,
                        "bundle:com.apple.Terminal",
                        true,
                        "第一行\n第二行\\"};
}

// Encodes "count" equal rules, lets the callback alter the JSON tree and returns it as text. With
// the default of three, indices 0 to 2 are valid; the messages count from 1, so r[2] is reported
// as rule 3.
std::string documentWith(const std::function<void(json&)>& change, std::size_t count = 3) {
    json rules = shortcutItemsJson(std::vector<ShortcutItem>(count, sampleRule()));
    change(rules);
    return rules.dump();
}

TEST(ShortcutItemJson, EncodesSortedPrettyObjects) {
    ShortcutItem rule = sampleRule();
    rule.modifiers = {"command", "control"};
    // Fixes the layout byte for byte: keys in alphabetical order, two spaces of indentation,
    // non-ASCII text left unescaped and no line break at the end. The modifiers keep the order
    // given in the rule.
    EXPECT_EQ(encodeShortcutItem(rule),
              "{\n"
              "  \"action\": \"openApp\",\n"
              "  \"enabled\": true,\n"
              "  \"id\": \"6F9619FF-8B86-4011-B42D-00CF4FC964FF\",\n"
              "  \"key\": \"T\",\n"
              "  \"modifiers\": [\n"
              "    \"command\",\n"
              "    \"control\"\n"
              "  ],\n"
              "  \"name\": \"打开 \\\"终端\\\"\",\n"
              "  \"note\": \"第一行\\n第二行\\\\\",\n"
              "  \"scope\": \"App\",\n"
              "  \"target\": \"bundle:com.apple.Terminal\"\n"
              "}");
}

TEST(ShortcutItemJson, RoundTripsEveryFieldAndAction) {
    std::vector<ShortcutItem> rules;
    for (ShortcutAction action : allShortcutActions) {
        ShortcutItem rule = sampleRule();
        rule.action = action;
        // The number of rules so far drives the variation: the first is enabled with no modifiers,
        // the second disabled with one, the third enabled with two, then the pattern of counts
        // repeats. The remainder is at most 2, the sample's own count, so resize never adds empty
        // names.
        rule.enabled = rules.size() % 2 == 0;
        rule.modifiers.resize(rules.size() % 3);
        rule.target.clear();
        rules.push_back(rule);
    }
    const auto decoded = decodeShortcutItemsDocument(encodeShortcutItems(rules));
    ASSERT_TRUE(decoded) << decoded.error().description;
    EXPECT_EQ(*decoded, rules);

    // An empty list has to decode as a success holding no rules, not as an error.
    const auto empty = decodeShortcutItemsDocument(encodeShortcutItems({}));
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());
}

TEST(ShortcutItemJson, ExtraKeysLoadAndAreGoneAfterReencoding) {
    const auto decoded =
        decodeShortcutItemsDocument(documentWith([](json& rules) { rules[1]["colour"] = "red"; }));
    ASSERT_TRUE(decoded) << decoded.error().description;
    // The unknown key neither fails the document nor disturbs the rule carrying it. It is not kept
    // anywhere, so saving again loses it.
    EXPECT_EQ(decoded->at(1), sampleRule());
    EXPECT_EQ(encodeShortcutItems(*decoded).find("colour"), std::string::npos);
}

TEST(ShortcutItemJson, OneBadRuleFailsTheWholeDocument) {
    // Pairs one alteration with the full message expected for it. No rules come back even though
    // the other two in the document are intact.
    struct Case {
        std::function<void(json&)> change;
        std::string error;
    };
    const Case cases[] = {
        {[](json& r) { r[1]["action"] = "openapp"; },
         "第 2 条规则的“action”不是可识别的动作：openapp。"},
        {[](json& r) { r[1]["action"] = ""; }, "第 2 条规则的“action”不是可识别的动作：。"},
        {[](json& r) { r[2].erase("note"); }, "第 3 条规则缺少“note”。"},
        {[](json& r) { r[0]["name"] = nullptr; },
         "第 1 条规则的“name”应为文本，实际是空值（null）。"},
        {[](json& r) { r[0]["id"] = 7; }, "第 1 条规则的“id”应为文本，实际是数字。"},
        {[](json& r) { r[0]["enabled"] = 1; },
         "第 1 条规则的“enabled”应为布尔值（true 或 false），实际是数字。"},
        {[](json& r) { r[0]["enabled"] = "true"; },
         "第 1 条规则的“enabled”应为布尔值（true 或 false），实际是文本。"},
        {[](json& r) { r[0]["modifiers"] = "command"; },
         "第 1 条规则的“modifiers”应为文本数组，实际是文本。"},
        {[](json& r) { r[0]["modifiers"][1] = nullptr; },
         "第 1 条规则的“modifiers”第 2 项应为文本，实际是空值（null）。"},
        {[](json& r) { r[0]["target"] = json::object(); },
         "第 1 条规则的“target”应为文本，实际是对象。"},
        {[](json& r) { r[2] = json::array(); }, "第 3 条规则应为对象，实际是数组。"},
        {[](json& r) {
             // The whole list is copied under "rules" before the assignment replaces it, so the
             // top level becomes an object. The message then speaks of the file and not of a
             // numbered rule.
             r = json::object({{"rules", r}});
         },
         "文件内容应为规则列表（JSON 数组），实际是对象。"},
    };
    for (const auto& c : cases) {
        const auto decoded = decodeShortcutItemsDocument(documentWith(c.change));
        ASSERT_FALSE(decoded) << c.error;
        EXPECT_EQ(decoded.error().description, c.error);
    }
}

TEST(ShortcutItemJson, LongUnknownActionIsQuotedShortened) {
    // Of the 100 characters the message quotes the first 40 and an ellipsis, which keeps a huge
    // value from flooding the error text.
    const std::string longAction(100, 'x');
    const auto decoded =
        decodeShortcutItemsDocument(documentWith([&](json& r) { r[0]["action"] = longAction; }));
    ASSERT_FALSE(decoded);
    EXPECT_EQ(decoded.error().description,
              "第 1 条规则的“action”不是可识别的动作：" + std::string(40, 'x') + "…。");
}

TEST(ShortcutItemJson, TextThatIsNotJsonNamesWhere) {
    struct Case {
        std::string text;
        std::string error;
    };
    // Columns count characters, not bytes. In the first text the second line has two spaces, a
    // quote, the three-byte 名, a quote, a colon and a space, so the stray brace is at column 8; by
    // bytes it would be 10. Input that ends too early is reported one past its last character:
    // "[1," gives column 4, and empty text gives column 1.
    const Case cases[] = {
        {"[{\n  \"名\": }", "文件不是有效的 JSON：第 2 行第 8 列附近有错误。"},
        {"", "文件不是有效的 JSON：第 1 行第 1 列附近有错误。"},
        {"[1,", "文件不是有效的 JSON：第 1 行第 4 列附近有错误。"},
        {"[\"\xFF\"]", "文件不是有效的 JSON：第 1 行第 3 列附近有错误。"},
    };
    for (const auto& c : cases) {
        const auto decoded = decodeShortcutItemsDocument(c.text);
        ASSERT_FALSE(decoded) << c.text;
        EXPECT_EQ(decoded.error().description, c.error) << c.text;
    }
}

TEST(ShortcutItemJson, DeeplyNestedDocumentFailsWithoutCrashing) {
    // The text is well-formed JSON, so parsing succeeds at this depth. The outermost array is
    // taken as the rule list and its first element is another array, which gives the ordinary
    // message for a wrong type.
    const std::size_t depth = 100000;
    const auto decoded =
        decodeShortcutItemsDocument(std::string(depth, '[') + std::string(depth, ']'));
    ASSERT_FALSE(decoded);
    EXPECT_EQ(decoded.error().description, "第 1 条规则应为对象，实际是数组。");
}

TEST(ShortcutItemJson, InvalidUtf8IsReplacedWhenEncoding) {
    ShortcutItem rule = sampleRule();
    // The byte FF cannot occur in UTF-8, and the JSON library's default dump throws on it.
    // Encoding has to replace it with U+FFFD, the bytes EF BF BD, so one bad note cannot stop the
    // whole list from being saved.
    rule.note = "坏\xFF字节";
    std::string text;
    ASSERT_NO_THROW(text = encodeShortcutItems({rule}));
    const auto decoded = decodeShortcutItemsDocument(text);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->at(0).note, "坏\xEF\xBF\xBD字节");
}

}  // namespace
}  // namespace nuvek
