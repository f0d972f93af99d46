/*
 * Builds the errors an import can end with and turns them into the Chinese text shown to the user.
 * Each factory sets the kind and the fields that kind uses, leaving the others at their defaults;
 * description() later switches on the kind and reads the same fields back. A failed rollback nests
 * whole errors in causes, so its text is built by recursion.
 */
#include "plugins/KemoConfigImportError.h"

namespace nuvek {

using Kind = KemoConfigImportError::Kind;

KemoConfigImportError KemoConfigImportError::untrustedConfigURL(std::string url) {
    return {.kind = Kind::untrustedConfigURL, .text = std::move(url)};
}

KemoConfigImportError KemoConfigImportError::unsupportedSchema(std::int64_t schema) {
    return {.kind = Kind::unsupportedSchema, .schema = schema};
}

KemoConfigImportError KemoConfigImportError::checksumMismatch(std::string expected,
                                                              std::string actual) {
    // Designated initialisers must follow the order in which the header declares the fields, so
    // swapping members there breaks these returns.
    return {.kind = Kind::checksumMismatch,
            .expected = std::move(expected),
            .actual = std::move(actual)};
}

KemoConfigImportError KemoConfigImportError::invalidUserDefaultsValue(std::string key) {
    return {.kind = Kind::invalidUserDefaultsValue, .text = std::move(key)};
}

KemoConfigImportError KemoConfigImportError::unreadableKarabinerConfig(
    std::optional<std::filesystem::path> backupURL) {
    return {.kind = Kind::unreadableKarabinerConfig, .backupURL = std::move(backupURL)};
}

KemoConfigImportError KemoConfigImportError::rollbackFailed(
    KemoConfigImportError original, std::vector<KemoConfigImportError> rollback) {
    KemoConfigImportError error{.kind = Kind::rollbackFailed};
    // The original has to go in first: description() reads causes.front() as the import failure
    // and everything from index 1 on as rollback failures.
    error.causes.push_back(std::move(original));
    for (auto& failure : rollback) error.causes.push_back(std::move(failure));
    return error;
}

KemoConfigImportError KemoConfigImportError::invalidManifestURL() {
    return {.kind = Kind::invalidManifestURL};
}

KemoConfigImportError KemoConfigImportError::missingKarabinerElements() {
    return {.kind = Kind::missingKarabinerElements};
}

// Keeps just the text of the platform error; callers can no longer tell a file failure from a
// decoding one by kind.
KemoConfigImportError KemoConfigImportError::from(const Error& error) {
    return {.kind = Kind::other, .text = error.description};
}

std::string KemoConfigImportError::description() const {
    constexpr std::string_view karabinerAdvice =
        "请重新打开 Karabiner 后再导入；如果仍失败，把错误反馈给云杉。";
    switch (kind) {
        case Kind::untrustedConfigURL:
            return "配置下载地址不受信任：" + text;
        case Kind::unsupportedSchema:
            return "云杉配置格式版本不支持：" + std::to_string(schema);
        case Kind::checksumMismatch:
            return "配置校验失败：期望 " + expected + "，实际 " + actual + "。";
        case Kind::invalidUserDefaultsValue:
            return "配置项格式不支持：" + text;
        case Kind::unreadableKarabinerConfig:
            if (!backupURL) return "Karabiner 配置文件读不出来。" + std::string(karabinerAdvice);
            return "Karabiner 配置文件读不出来。已保留原文件备份：" + backupURL->string() + "。" +
                   std::string(karabinerAdvice);
        case Kind::rollbackFailed: {
            std::string result = "导入失败且回滚未完全成功：";
            if (!causes.empty()) result += causes.front().description();
            result += "；回滚错误：";
            // Starts at 1 because index 0 is the original. Causes A, B, C read "…A；回滚错误：B；C"; the
            // separator is skipped before B.
            for (std::size_t i = 1; i < causes.size(); ++i) {
                if (i > 1) result += "；";
                result += causes[i].description();
            }
            return result;
        }
        case Kind::invalidManifestURL:
            return "云杉配置下载地址无效。";
        case Kind::missingKarabinerElements:
            return "还没安装 Karabiner-Elements。请先安装并打开一次 Karabiner，再回来导入 Caps "
                   "入口键。";
        case Kind::other:
            return text;
    }
    // Reached when kind holds a value outside the enumerators; without it control would run off
    // the end of a non-void function.
    return text;
}

}  // namespace nuvek
