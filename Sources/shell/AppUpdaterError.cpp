/*
 * Renders an updater failure as the text shown for it, inserting the stored values where the kind
 * has some. The switch has no default, so compilers that warn about unhandled enumerators can
 * point out a new Kind without a text.
 */
#include "shell/AppUpdaterError.h"

namespace nuvek {

std::string AppUpdaterError::description() const {
    switch (kind) {
        case Kind::checksumMismatch:
            return "更新包校验失败：期望 " + expected + "，实际 " + actual + "。";
        case Kind::bundleMismatch:
            return "更新包 Bundle ID 不匹配：期望 " + expected + "，实际 " + actual + "。";
        case Kind::buildMismatch:
            return "更新包构建号不匹配：期望 " + expected + "，实际 " + actual + "。";
        case Kind::commandFailed:
            return text;
        case Kind::invalidManifestURL:
            return "更新清单地址无效。";
        case Kind::invalidDownloadURL:
            return "更新包地址无效。";
        case Kind::untrustedDownloadHost:
            return "更新包不在 " + updateDomain + " 官方域名下。";
        case Kind::invalidSHA:
            return "更新包 SHA256 格式无效。";
        case Kind::missingAppBundle:
            return "更新包里没有找到云杉工坊.app。";
    }
    // Reached only when kind holds a value outside the enumerators.
    return text;
}

}  // namespace nuvek
