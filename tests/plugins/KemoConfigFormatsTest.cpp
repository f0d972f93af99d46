// The configuration's documents and value type: decoding order, strictness, the user-defaults
// and JSON forms, and the error texts the status line and the command line show.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "plugins/KemoConfigAllowlist.h"
#include "plugins/KemoConfigFormats.h"
#include "plugins/KemoConfigImportError.h"

namespace nuvek::test {
namespace {

using Value = KemoConfigJSONValue;
using nlohmann::json;

// One valid shortcut and one valid phrase, so that a payload test fails only for what its own
// ending adds or leaves out.
constexpr std::string_view kRule =
    R"({"id":"r1","name":"终端","scope":"应用","key":"T","modifiers":["control","option"],)"
    R"("action":"openApp","target":"bundle:com.apple.Terminal","enabled":true,"note":""})";
constexpr std::string_view kPhrase =
    R"({"id":"p1","trigger":";sig","output":"云杉","enabled":true,"note":""})";

// The text before `rest` leaves the "app" object open, so `rest` has to close it; the last brace
// here closes the document. Passing "}" gives an "app" without "userDefaults", and anything after
// that closing brace lands beside "app" at the top level.
std::string payloadWith(std::string_view rest) {
    return R"({"schema":1,"app":{"shortcuts":[)" + std::string(kRule) + R"(],"phrases":[)" +
           std::string(kPhrase) + "]" + std::string(rest) + "}";
}

// How a number is written decides its kind: 3 is an integer, while 3.0 and 1e2 are reals even
// though their values are whole.
TEST(KemoConfigJSONValueTest, DecodingKeepsBooleanIntegerAndRealApart) {
    const struct {
        const char* json;
        Value expected;
    } cases[] = {
        {"null", Value()},
        {"true", Value(true)},
        {"3", Value(3)},
        {"-9223372036854775808", Value(std::int64_t{INT64_MIN})},
        {"18446744073709551615", Value(18446744073709551615.0)},  // beyond int64: a real
        {"2.7", Value(2.7)},
        {"3.0", Value(3.0)},
        {"1e2", Value(100.0)},
        {"\"云杉/\"", Value("云杉/")},
        {"[1,true,null,\"a\"]", Value(Value::Array{Value(1), Value(true), Value(), Value("a")})},
        {R"({"b":{"c":[]},"a":0.5})",
         Value(Value::Object{{"a", Value(0.5)},
                             {"b", Value(Value::Object{{"c", Value(Value::Array{})}})}})},
    };
    for (const auto& c : cases) {
        const Value decoded = Value::fromJson(json::parse(c.json));
        EXPECT_EQ(decoded, c.expected) << c.json;
        // The way back must keep the kind too: if 3.0 were written out as 3, it would decode as an
        // integer and differ.
        EXPECT_EQ(Value::fromJson(decoded.toJson()), decoded) << "round trip of " << c.json;
    }
    // The table above relies on this strict equality. If 1 equalled 1.0 or true, a value decoded
    // as the wrong kind would still pass.
    EXPECT_NE(Value(1), Value(1.0));
    EXPECT_NE(Value(true), Value(1));
    EXPECT_EQ(Value().toJson(), json(nullptr));
}

TEST(KemoConfigJSONValueTest, PropertyListFormDropsWhatHasNone) {
    // Inside an array, entries without a property-list form are left out and the rest close up: of
    // four entries the first and last remain, so positions are not kept. On its own, such a value
    // gives nullopt.
    EXPECT_EQ(Value(Value::Array{Value(1), Value(Value::Object{}), Value(), Value("s")})
                  .propertyListValue(),
              PlistValue(PlistValue::Array{PlistValue(1), PlistValue("s")}));
    EXPECT_EQ(Value(Value::Object{{"a", Value(1)}}).propertyListValue(), std::nullopt);
    EXPECT_EQ(Value().propertyListValue(), std::nullopt);
    EXPECT_EQ(Value(2.5).propertyListValue(), PlistValue(2.5));
    EXPECT_EQ(Value(false).propertyListValue(), PlistValue(false));
}

TEST(KemoConfigFormatsTest, ManifestDecodesWithOrWithoutTheBuildAndIgnoresUnknownKeys) {
    auto plain = decodeKemoConfigManifest(
        R"({"schema":1,"name":"推荐","version":"1.2","url":"https://nuvek.vorn.cn/mac/c.json",)"
        R"("sha256":"AB","extra":[1]})");
    ASSERT_TRUE(plain) << plain.error().description;
    EXPECT_EQ(plain->minimumAppBuild, std::nullopt);
    EXPECT_EQ(plain->sha256, "AB");
    // An absent build is left out when encoding, not written as null.
    EXPECT_EQ(json::parse(encodeKemoConfigManifest(*plain)).contains("minimumAppBuild"), false);
    // Schema 2 decodes as well: the decoder checks the shape of the manifest and does not turn
    // down a version number.
    auto withBuild = decodeKemoConfigManifest(
        R"({"schema":2,"name":"n","version":"v","url":"https://x/y","sha256":"",)"
        R"("minimumAppBuild":40})");
    ASSERT_TRUE(withBuild);
    EXPECT_EQ(withBuild->minimumAppBuild, 40);
    EXPECT_EQ(decodeKemoConfigManifest(encodeKemoConfigManifest(*withBuild)).value(), *withBuild);
}

TEST(KemoConfigFormatsTest, PayloadKarabinerRequestIsOptionalButNeverEmpty) {
    auto absent = decodeKemoConfigPayload(payloadWith(R"(,"userDefaults":{}})"));
    ASSERT_TRUE(absent) << absent.error().description;
    EXPECT_EQ(absent->karabiner, std::nullopt);
    EXPECT_EQ(absent->app.shortcuts.size(), 1u);
    EXPECT_EQ(absent->app.phrases.front().output, "云杉");

    // An explicit null means the same as a missing key. An empty object does not, and is refused
    // among the invalid documents below.
    auto null = decodeKemoConfigPayload(payloadWith(R"(,"userDefaults":{}},"karabiner":null)"));
    ASSERT_TRUE(null);
    EXPECT_EQ(null->karabiner, std::nullopt);

    auto asked = decodeKemoConfigPayload(payloadWith(
        R"(,"userDefaults":{"keepAwakeCustomHours":4}},"karabiner":{"importCapsEntryKeyRule":true})"));
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->karabiner, KemoKarabinerPayload{true});
    // The setting arrives as the integer 4, not a real, which matters because the allowlist tells
    // the two apart.
    EXPECT_EQ(asked->app.userDefaults.at("keepAwakeCustomHours"), Value(4));
    EXPECT_EQ(decodeKemoConfigPayload(encodeKemoConfigPayload(*asked)).value(), *asked);
}

// Decoding stops at the first problem and names the enclosing key before the faulty one. With an
// empty "app" and no "schema", it is "schema" that gets reported. Types are not converted: 1.0 is
// no integer and 1 is no Boolean. Byte positions count from one: in {"schema":1,} the unexpected
// closing brace is byte 13, and in the text with a comment the first slash is byte 14.
TEST(KemoConfigFormatsTest, InvalidDocumentsFailWithAChineseTextNamingTheKey) {
    const struct {
        std::string text;
        std::string error;
    } cases[] = {
        {payloadWith(R"(,"userDefaults":{}},"karabiner":{})"),
         "云杉配置的“karabiner”缺少“importCapsEntryKeyRule”。"},
        {payloadWith("}"), "云杉配置的“app”缺少“userDefaults”。"},
        {payloadWith(R"(,"userDefaults":[]})"), "云杉配置的“app”的“userDefaults”应为对象。"},
        {R"({"app":{}})", "云杉配置缺少“schema”。"},
        {R"({"schema":"1","app":{}})", "云杉配置的“schema”应为整数。"},
        {R"({"schema":1.0,"app":{}})", "云杉配置的“schema”应为整数。"},
        {R"([1])", "云杉配置应为 JSON 对象。"},
        {R"({"schema":1, // note
            "app":{}})",
         "云杉配置不是有效的 JSON（第 14 个字节附近）。"},
        {R"({"schema":1,})", "云杉配置不是有效的 JSON（第 13 个字节附近）。"},
        {payloadWith(R"(,"userDefaults":{}},"karabiner":{"importCapsEntryKeyRule":1})"),
         "云杉配置的“karabiner”的“importCapsEntryKeyRule”应为布尔值。"},
    };
    for (const auto& c : cases) {
        auto decoded = decodeKemoConfigPayload(c.text);
        ASSERT_FALSE(decoded) << c.text;
        EXPECT_EQ(decoded.error().description, c.error) << c.text;
    }
    // An error inside a shortcut is reported with the position of the rule, counted from one. Only
    // the start of the text is compared, so the detail that follows is free to change.
    auto badRule = decodeKemoConfigPayload(
        R"({"schema":1,"app":{"shortcuts":[{"id":1}],"phrases":[],"userDefaults":{}}})");
    ASSERT_FALSE(badRule);
    EXPECT_TRUE(badRule.error().description.starts_with("云杉配置的快捷键有误：第 1 条规则"))
        << badRule.error().description;
    EXPECT_EQ(
        decodeKemoConfigManifest(R"({"schema":1,"name":"n","version":"v","url":"x","sha256":""})")
            .error()
            .description,
        "云杉配置清单的“url”应为完整的网络地址。");
}

TEST(KemoConfigFormatsTest, BackupRecordRoundTripsWithAllFourKeysRequired) {
    const BackupRecord record{"/备份/a", true, false, true};
    const json written = json::parse(encodeBackupRecord(record));
    EXPECT_EQ(written.size(), 4u);
    EXPECT_EQ(decodeBackupRecord(encodeBackupRecord(record)).value(), record);
    // The record here has three of the four keys. Decoding must fail instead of assuming a value
    // for the missing flag.
    EXPECT_FALSE(decodeBackupRecord(
        R"({"directoryPath":"/a","shortcutsExisted":true,"phrasesExisted":false})"));
}

// A failed rollback shows the description of the original error first, then the rollback errors
// joined by "；". The nested description keeps its own full stop, which is why "。；" appears in one
// expected text. For an unreadable configuration, the sentence about the backup appears only when
// a path is given, and the advice follows either way.
TEST(KemoConfigImportErrorTest, DescriptionsReadAsTheUserSeesThem) {
    using E = KemoConfigImportError;
    const std::string advice = "请重新打开 Karabiner 后再导入；如果仍失败，把错误反馈给云杉。";
    const struct {
        E error;
        std::string text;
    } cases[] = {
        {E::untrustedConfigURL("http://nuvek.vorn.cn/mac/a"),
         "配置下载地址不受信任：http://nuvek.vorn.cn/mac/a"},
        {E::unsupportedSchema(2), "云杉配置格式版本不支持：2"},
        {E::checksumMismatch("ABC", "def"), "配置校验失败：期望 ABC，实际 def。"},
        {E::invalidUserDefaultsValue("keepAwakeCustomHours"),
         "配置项格式不支持：keepAwakeCustomHours"},
        {E::unreadableKarabinerConfig(std::nullopt), "Karabiner 配置文件读不出来。" + advice},
        {E::unreadableKarabinerConfig("/b/karabiner.json"),
         "Karabiner 配置文件读不出来。已保留原文件备份：/b/karabiner.json。" + advice},
        {E::rollbackFailed(E::unsupportedSchema(3), {E::from(Error{"无法删除文件 a"})}),
         "导入失败且回滚未完全成功：云杉配置格式版本不支持：3；回滚错误：无法删除文件 a"},
        {E::rollbackFailed(E::invalidManifestURL(), {E::from(Error{"一"}), E::from(Error{"二"})}),
         "导入失败且回滚未完全成功：云杉配置下载地址无效。；回滚错误：一；二"},
        {E::missingKarabinerElements(),
         "还没安装 Karabiner-Elements。请先安装并打开一次 Karabiner，再回来导入 Caps 入口键。"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.error.description(), c.text);
}

TEST(KemoConfigAllowlistTest, FormsAcceptOnlyTheirCaseAndNull) {
    // Adding or removing an allowed key means changing this count.
    EXPECT_EQ(kKemoAllowlistedUserDefaultsKeys.size(), 13u);
    // Each key must be strictly greater than the one before it, which rules out duplicates as well
    // as a wrong order. A new key has to go in at its sorted place.
    for (std::size_t i = 1; i < kKemoAllowlistedUserDefaultsKeys.size(); ++i)
        EXPECT_LT(kKemoAllowlistedUserDefaultsKeys[i - 1].key,
                  kKemoAllowlistedUserDefaultsKeys[i].key);
    // A key that is not on the list has no form at all.
    EXPECT_EQ(kemoSettingForm("classicTabSwitcherEnabledV1"), std::nullopt);
    const Value strings(Value::Array{Value("a"), Value("b")});
    // A single entry that is not a string is enough to make the whole list unfit.
    const Value mixed(Value::Array{Value("a"), Value(1)});
    EXPECT_TRUE(kemoValueFits(Value(true), KemoSettingForm::boolean));
    EXPECT_FALSE(kemoValueFits(Value(1), KemoSettingForm::boolean));
    EXPECT_TRUE(kemoValueFits(Value(1), KemoSettingForm::integer));
    EXPECT_FALSE(kemoValueFits(Value(1.0), KemoSettingForm::integer));
    EXPECT_TRUE(kemoValueFits(strings, KemoSettingForm::stringList));
    EXPECT_FALSE(kemoValueFits(mixed, KemoSettingForm::stringList));
    EXPECT_FALSE(kemoValueFits(strings, KemoSettingForm::object));
    EXPECT_TRUE(kemoValueFits(Value(Value::Object{}), KemoSettingForm::object));
    // Null is accepted for each of the four forms, so a caller cannot take a fitting value to hold
    // the form's own type without checking for null first.
    for (auto form : {KemoSettingForm::boolean, KemoSettingForm::integer,
                      KemoSettingForm::stringList, KemoSettingForm::object})
        EXPECT_TRUE(kemoValueFits(Value(), form));
}

}  // namespace
}  // namespace nuvek::test
