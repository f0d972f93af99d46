/*
 * Decodes the manifest's JSON body without throwing on malformed text: the parse result is checked
 * first, then schema, then the texts in table order. The first problem ends the decoding with its
 * Error, so a half-filled manifest is never returned.
 */
#include "shell/AppUpdateManifestJson.h"

#include <nlohmann/json.hpp>

#include <optional>

namespace nuvek {
namespace {

using Json = nlohmann::json;

// Returns the error, or nothing on success; `into` is written only once the member is known to be
// a string.
std::optional<Error> readText(const Json& object, const char* key, std::string& into) {
    const auto found = object.find(key);
    if (found == object.end()) return Error{std::string("更新清单缺少字段 ") + key + "。"};
    if (!found->is_string())
        return Error{std::string("更新清单字段 ") + key + " 的类型不对，应为文本。"};
    into = found->get<std::string>();
    return std::nullopt;
}

}  // namespace

Expected<AppUpdateManifest> decodeAppUpdateManifest(std::string_view body) {
    const Json object = Json::parse(body, nullptr, /*allow_exceptions=*/false);
    if (object.is_discarded()) return Error{"更新清单不是有效的 JSON。"};
    if (!object.is_object()) return Error{"更新清单的内容不是 JSON 对象。"};

    AppUpdateManifest manifest;
    const auto schema = object.find("schema");
    if (schema == object.end()) return Error{"更新清单缺少字段 schema。"};
    // True for signed and unsigned whole numbers alike; 1.0 parses as a floating-point number and
    // is refused.
    if (!schema->is_number_integer()) return Error{"更新清单字段 schema 的类型不对，应为整数。"};
    // A number beyond a signed 64-bit integer is never schema 1; keep it unequal to 1.
    manifest.schema = schema->is_number_unsigned() && schema->get<std::uint64_t>() > INT64_MAX
                          ? 0
                          : schema->get<std::int64_t>();

    // The pointers lead into the local manifest, which the loop fills in place. The order here
    // decides which of several bad members is reported.
    const std::pair<const char*, std::string*> texts[] = {
        {"app", &manifest.app},
        {"bundleIdentifier", &manifest.bundleIdentifier},
        {"version", &manifest.version},
        {"build", &manifest.build},
        {"channel", &manifest.channel},
        {"url", &manifest.url},
        {"sha256", &manifest.sha256},
        {"minimumSystemVersion", &manifest.minimumSystemVersion},
        {"publishedAt", &manifest.publishedAt},
        {"notes", &manifest.notes},
    };
    for (const auto& [key, into] : texts) {
        if (auto failure = readText(object, key, *into)) return *failure;
    }
    return manifest;
}

}  // namespace nuvek
