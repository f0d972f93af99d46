/*
 * Translates the manifest, the configuration and the backup record between JSON text and structs.
 * Decoding goes through a Reader, which checks presence and type of each member and returns the
 * first problem as an Error naming document and key; the structs are filled from checked values
 * only. Encoding builds a JSON tree and prints it through one shared function, so all three
 * documents get the same layout.
 */
#include "plugins/KemoConfigFormats.h"

#include <nlohmann/json.hpp>

#include "phrases/PhraseItemJson.h"
#include "rules/ShortcutItemJson.h"

namespace nuvek {

namespace {

using nlohmann::json;

// Reads one document strictly, naming it in every error.
class Reader {
  public:
    // Keeps only a view of the name, so the text behind it must outlive the reader; the callers
    // here pass literals.
    explicit Reader(std::string_view document) : document_(document) {}

    Expected<json> parse(std::string_view text) const {
        try {
            // The last three arguments mean no callback, exceptions on and comments not skipped.
            // Malformed text therefore throws, and the handler below turns that into an Error with
            // the byte position.
            json parsed = json::parse(text.begin(), text.end(), nullptr, true, false);
            if (!parsed.is_object()) return fail("应为 JSON 对象");
            return parsed;
        } catch (const json::parse_error& error) {
            return Error{std::string(document_) + "不是有效的 JSON（第 " +
                         std::to_string(error.byte) + " 个字节附近）。"};
        }
    }

    // The pointer leads into `object`, which must stay alive and unchanged while it is used. A
    // member that is present but null is found; rejecting it is left to the typed readers.
    Expected<const json*> member(const json& object, std::string_view key) const {
        const auto found = object.find(key);
        if (found == object.end())
            return Error{std::string(document_) + "缺少“" + std::string(key) + "”。"};
        return &*found;
    }

    Expected<std::int64_t> integer(const json& object, std::string_view key) const {
        auto value = member(object, key);
        if (!value) return value.error();
        // get<std::int64_t>() would wrap a larger unsigned number to a negative one, so
        // 9223372036854775808 is refused while 9223372036854775807 passes. A number written as 3.0
        // is a floating-point value to the parser and is refused as well.
        if ((*value)->is_number_integer() &&
            !((*value)->is_number_unsigned() && (*value)->get<std::uint64_t>() > INT64_MAX))
            return (*value)->get<std::int64_t>();
        return wrongType(key, "整数");
    }

    Expected<std::string> text(const json& object, std::string_view key) const {
        auto value = member(object, key);
        if (!value) return value.error();
        if ((*value)->is_string()) return (*value)->get<std::string>();
        return wrongType(key, "文本");
    }

    Expected<bool> boolean(const json& object, std::string_view key) const {
        auto value = member(object, key);
        if (!value) return value.error();
        if ((*value)->is_boolean()) return (*value)->get<bool>();
        return wrongType(key, "布尔值");
    }

    Error wrongType(std::string_view key, std::string_view wanted) const {
        return Error{std::string(document_) + "的“" + std::string(key) + "”应为" +
                     std::string(wanted) + "。"};
    }
    Error fail(std::string_view what) const {
        return Error{std::string(document_) + std::string(what) + "。"};
    }

  private:
    std::string_view document_;
};

// Indents by two spaces. The replace handler puts U+FFFD in place of invalid UTF-8, where the
// default handler would throw. Keys come out sorted because the library's default object type is
// an ordered map.
std::string pretty(const json& value) {
    return value.dump(2, ' ', false, json::error_handler_t::replace);
}

}  // namespace

Expected<KemoConfigManifest> decodeKemoConfigManifest(std::string_view text) {
    const Reader reader("云杉配置清单");
    auto parsed = reader.parse(text);
    if (!parsed) return parsed.error();
    const json& object = *parsed;
    KemoConfigManifest manifest;
    auto schema = reader.integer(object, "schema");
    if (!schema) return schema.error();
    auto name = reader.text(object, "name");
    if (!name) return name.error();
    auto version = reader.text(object, "version");
    if (!version) return version.error();
    auto url = reader.text(object, "url");
    if (!url) return url.error();
    // An address must at least be absolute; whether it is trusted is checked apart.
    if (url->find("://") == std::string::npos) return reader.wrongType("url", "完整的网络地址");
    auto sha = reader.text(object, "sha256");
    if (!sha) return sha.error();
    manifest.schema = *schema;
    manifest.name = *name;
    manifest.version = *version;
    manifest.url = *url;
    manifest.sha256 = *sha;
    // Optional means the key may be missing: a null here is still a wrong type and fails the whole
    // manifest.
    if (object.contains("minimumAppBuild")) {
        auto build = reader.integer(object, "minimumAppBuild");
        if (!build) return build.error();
        manifest.minimumAppBuild = *build;
    }
    return manifest;
}

Expected<KemoConfigPayload> decodeKemoConfigPayload(std::string_view text) {
    const Reader reader("云杉配置");
    auto parsed = reader.parse(text);
    if (!parsed) return parsed.error();
    const json& object = *parsed;
    KemoConfigPayload payload;
    auto schema = reader.integer(object, "schema");
    if (!schema) return schema.error();
    payload.schema = *schema;

    auto app = reader.member(object, "app");
    if (!app) return app.error();
    if (!(*app)->is_object()) return reader.wrongType("app", "对象");
    // A second reader for the nested object, so that an error about "shortcuts" says it is missing
    // from "app" and not from the top level.
    const Reader appReader("云杉配置的“app”");
    auto shortcuts = appReader.member(**app, "shortcuts");
    if (!shortcuts) return shortcuts.error();
    if (!(*shortcuts)->is_array()) return appReader.wrongType("shortcuts", "数组");
    auto rules = decodeShortcutItems(**shortcuts);
    if (!rules) return Error{"云杉配置的快捷键有误：" + rules.error().description};
    payload.app.shortcuts = std::move(rules).value();

    auto phrases = appReader.member(**app, "phrases");
    if (!phrases) return phrases.error();
    if (!(*phrases)->is_array()) return appReader.wrongType("phrases", "数组");
    // The phrase decoder takes text, so the array is printed again for it. The strict default dump
    // cannot meet invalid UTF-8 here, since the parser has already refused such input.
    auto decodedPhrases = decodePhraseItemsDocument((*phrases)->dump());
    if (!decodedPhrases)
        return Error{"云杉配置的快捷短语有误：" + decodedPhrases.error().description};
    payload.app.phrases = std::move(decodedPhrases).value();

    auto defaults = appReader.member(**app, "userDefaults");
    if (!defaults) return defaults.error();
    if (!(*defaults)->is_object()) return appReader.wrongType("userDefaults", "对象");
    // Every key is taken over, allow-listed or not, with its value unchecked; applyUserDefaults
    // later skips unknown keys and checks the forms of the others.
    for (const auto& [key, value] : (*defaults)->items())
        payload.app.userDefaults.emplace(key, KemoConfigJSONValue::fromJson(value));

    // Absent and null both leave the member empty. An empty object does not: it lacks the required
    // flag and fails the document.
    if (auto karabiner = object.find("karabiner");
        karabiner != object.end() && !karabiner->is_null()) {
        if (!karabiner->is_object()) return reader.wrongType("karabiner", "对象");
        auto wanted = Reader("云杉配置的“karabiner”").boolean(*karabiner, "importCapsEntryKeyRule");
        if (!wanted) return wanted.error();
        payload.karabiner = KemoKarabinerPayload{*wanted};
    }
    return payload;
}

Expected<BackupRecord> decodeBackupRecord(std::string_view text) {
    const Reader reader("备份清单");
    auto parsed = reader.parse(text);
    if (!parsed) return parsed.error();
    auto path = reader.text(*parsed, "directoryPath");
    if (!path) return path.error();
    BackupRecord record{.directoryPath = *path};
    // Pairs each key with the address of the field it fills, so one loop reads all three flags and
    // an error still names the right key.
    for (auto [key, flag] : {std::pair{"shortcutsExisted", &record.shortcutsExisted},
                             std::pair{"phrasesExisted", &record.phrasesExisted},
                             std::pair{"karabinerExisted", &record.karabinerExisted}}) {
        auto value = reader.boolean(*parsed, key);
        if (!value) return value.error();
        *flag = *value;
    }
    return record;
}

std::string encodeKemoConfigManifest(const KemoConfigManifest& manifest) {
    json object{{"schema", manifest.schema},
                {"name", manifest.name},
                {"version", manifest.version},
                {"url", manifest.url},
                {"sha256", manifest.sha256}};
    // Written only when set, because the decoder would refuse a null in its place.
    if (manifest.minimumAppBuild) object["minimumAppBuild"] = *manifest.minimumAppBuild;
    return pretty(object);
}

std::string encodeKemoConfigPayload(const KemoConfigPayload& payload) {
    // Starts as an explicit object: a default-constructed json is null, and a configuration
    // without settings would then be encoded as "userDefaults": null, which
    // decodeKemoConfigPayload rejects.
    json defaults = json::object();
    for (const auto& [key, value] : payload.app.userDefaults) defaults[key] = value.toJson();
    // The phrase encoder returns text. Parsing it back nests the phrases as an array; inserted
    // directly, they would become one long string.
    json app{{"shortcuts", shortcutItemsJson(payload.app.shortcuts)},
             {"phrases", json::parse(encodePhraseItems(payload.app.phrases))},
             {"userDefaults", std::move(defaults)}};
    json object{{"schema", payload.schema}, {"app", std::move(app)}};
    // A missing request leaves the key out, while a request with the flag false is written, so
    // decoding gives back the same distinction.
    if (payload.karabiner)
        object["karabiner"] =
            json{{"importCapsEntryKeyRule", payload.karabiner->importCapsEntryKeyRule}};
    return pretty(object);
}

std::string encodeBackupRecord(const BackupRecord& record) {
    return pretty(json{{"directoryPath", record.directoryPath},
                       {"shortcutsExisted", record.shortcutsExisted},
                       {"phrasesExisted", record.phrasesExisted},
                       {"karabinerExisted", record.karabinerExisted}});
}

}  // namespace nuvek
