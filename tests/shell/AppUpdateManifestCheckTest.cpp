/*
 * Decodes update manifests from JSON text and judges them against the rules a package must meet
 * before it is downloaded. manifestJson builds one complete body, which the decoding tests then
 * extend or damage a member at a time. The validation test skips the decoder and fills an
 * AppUpdateManifest directly, so it can try values without writing JSON for them. Failure texts
 * are compared whole, so a change of wording in the updater has to be made here too.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "shell/AppUpdateManifestJson.h"
#include "shell/AppUpdateValidation.h"
#include "shell/UpdateDomain.h"

namespace nuvek {
namespace {

const std::string kDomain = "updates.nuvek.test";
const std::string kDigest(64, 'a');

nlohmann::json manifestJson() {
    return {{"schema", 1},
            {"app", "云杉工坊"},
            {"bundleIdentifier", "cn.vorn.nuvek.hotkeys"},
            {"version", "1.4.2"},
            {"build", "57"},
            {"channel", "stable"},
            {"url", "https://updates.nuvek.test/mac/nuvek-57.zip"},
            {"sha256", kDigest},
            {"minimumSystemVersion", "13.0"},
            {"publishedAt", "2026-12-01T08:00:00Z"},
            {"notes", "修复"}};
}

TEST(AppUpdateManifestJsonTest, ReadsAllElevenMembersAndIgnoresOthers) {
    auto json = manifestJson();
    // A member the decoder does not know, even one holding an array, must not make it fail.
    json["extra"] = {1, 2};
    auto manifest = decodeAppUpdateManifest(json.dump());
    ASSERT_TRUE(manifest) << manifest.error().description;
    EXPECT_EQ(manifest->schema, 1);
    EXPECT_EQ(manifest->app, "云杉工坊");
    EXPECT_EQ(manifest->url, "https://updates.nuvek.test/mac/nuvek-57.zip");
    EXPECT_EQ(manifest->notes, "修复");
    EXPECT_EQ(manifest->displayVersion(), "v1.4.2 (57)");
}

TEST(AppUpdateManifestJsonTest, EveryMemberIsRequiredWithItsType) {
    const auto complete = manifestJson();
    // The loop walks the untouched copy and damages a fresh one, because erasing from the object
    // being walked would invalidate the loop's own position.
    for (const auto& [key, value] : complete.items()) {
        SCOPED_TRACE(key);
        auto json = manifestJson();
        json.erase(key);
        auto missing = decodeAppUpdateManifest(json.dump());
        ASSERT_FALSE(missing);
        EXPECT_EQ(missing.error().description, "更新清单缺少字段 " + key + "。");

        // Puts the erased member back with the wrong type. The strings become the number 7, and
        // schema becomes the string "1", which must not be converted into the integer 1.
        json[key] = value.is_string() ? nlohmann::json(7) : nlohmann::json("1");
        EXPECT_FALSE(decodeAppUpdateManifest(json.dump()));
    }
    // Invalid JSON, valid JSON that is no object, and a wrong type each get their own text. The
    // schema of 1.5 is refused and not cut to 1, and this is reported ahead of the ten members
    // that are missing.
    const std::pair<std::string, std::string> bodies[] = {
        {"", "更新清单不是有效的 JSON。"},
        {"<html><body>404 Not Found</body></html>", "更新清单不是有效的 JSON。"},
        {"[1]", "更新清单的内容不是 JSON 对象。"},
        {R"({"schema": 1.5})", "更新清单字段 schema 的类型不对，应为整数。"},
    };
    for (const auto& [body, error] : bodies) {
        auto decoded = decodeAppUpdateManifest(body);
        ASSERT_FALSE(decoded) << body;
        EXPECT_EQ(decoded.error().description, error) << body;
    }
}

TEST(AppUpdateValidationTest, CasesInOrder) {
    // The cases fill these members by position, so a case that expects an error has to write out
    // each member before it.
    struct Case {
        std::string url;
        std::string sha256 = kDigest;
        std::int64_t schema = 1;
        std::string bundleIdentifier = "cn.vorn.nuvek.hotkeys";
        std::string error;  // empty: accepted
    };
    const std::string untrusted = "更新包不在 updates.nuvek.test 官方域名下。";
    const std::string invalidUrl = "更新包地址无效。";
    const Case cases[] = {
        {"https://updates.nuvek.test/mac/a.zip"},
        {"https://www.updates.nuvek.test/mac/a.zip"},
        {"https://updates.nuvek.test:8443/mac/deep/a.zip"},
        {"https://updates.nuvek.test/mac/a.zip", std::string(64, 'F')},
        {"https://updates.nuvek.test/mac/a.zip", kDigest, 2, "cn.vorn.nuvek.hotkeys",
         "更新清单版本暂不支持。"},
        // The schema is judged before anything else.
        {"http://elsewhere/a.zip", "short", 2, "other", "更新清单版本暂不支持。"},
        {"https://updates.nuvek.test/mac/a.zip", kDigest, 1, "cn.other.app",
         "更新包 Bundle ID 不匹配：期望 cn.vorn.nuvek.hotkeys，实际 cn.other.app。"},
        {"https://updates.nuvek.test/mac/a b.zip", kDigest, 1, "cn.vorn.nuvek.hotkeys", invalidUrl},
        {"updates.nuvek.test/mac/a.zip", kDigest, 1, "cn.vorn.nuvek.hotkeys", invalidUrl},
        {"http://updates.nuvek.test/mac/a.zip", kDigest, 1, "cn.vorn.nuvek.hotkeys", invalidUrl},
        {"HTTPS://updates.nuvek.test/mac/a.zip", kDigest, 1, "cn.vorn.nuvek.hotkeys", invalidUrl},
        {"https://evil.test/mac/a.zip", kDigest, 1, "cn.vorn.nuvek.hotkeys", untrusted},
        {"https://UPDATES.nuvek.test/mac/a.zip", kDigest, 1, "cn.vorn.nuvek.hotkeys", untrusted},
        {"https://updates.nuvek.test.evil.test/mac/a.zip", kDigest, 1, "cn.vorn.nuvek.hotkeys",
         untrusted},
        {"https://cdn.updates.nuvek.test/mac/a.zip", kDigest, 1, "cn.vorn.nuvek.hotkeys",
         untrusted},
        {"https://updates.nuvek.test/mac", kDigest, 1, "cn.vorn.nuvek.hotkeys", untrusted},
        {"https://updates.nuvek.test/MAC/a.zip", kDigest, 1, "cn.vorn.nuvek.hotkeys", untrusted},
        {"https://updates.nuvek.test/mac/../a.zip", kDigest, 1, "cn.vorn.nuvek.hotkeys", untrusted},
        {"https://updates.nuvek.test/mac/%2E%2e/a.zip", kDigest, 1, "cn.vorn.nuvek.hotkeys",
         untrusted},
        {"https:/mac/a.zip", kDigest, 1, "cn.vorn.nuvek.hotkeys", untrusted},
        {"https://updates.nuvek.test/mac/a.zip", std::string(63, 'a'), 1, "cn.vorn.nuvek.hotkeys",
         "更新包 SHA256 格式无效。"},
        {"https://updates.nuvek.test/mac/a.zip", std::string(65, 'a'), 1, "cn.vorn.nuvek.hotkeys",
         "更新包 SHA256 格式无效。"},
        {"https://updates.nuvek.test/mac/a.zip", std::string(63, 'a') + "g", 1,
         "cn.vorn.nuvek.hotkeys", "更新包 SHA256 格式无效。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url + " " + c.sha256);
        // The seven members not set here keep their defaults, so the accepted cases also show that
        // validation does not require them.
        AppUpdateManifest manifest;
        manifest.schema = c.schema;
        manifest.bundleIdentifier = c.bundleIdentifier;
        manifest.url = c.url;
        manifest.sha256 = c.sha256;
        const auto failure = validateManifest(manifest, "cn.vorn.nuvek.hotkeys", kDomain);
        EXPECT_EQ(failure ? failure->description() : "", c.error);
    }
}

TEST(AppUpdaterErrorTest, DescriptionsCarryTheirValues) {
    using Kind = AppUpdaterError::Kind;
    EXPECT_EQ(AppUpdaterError::mismatch(Kind::checksumMismatch, "AB", "ab").description(),
              "更新包校验失败：期望 AB，实际 ab。");
    EXPECT_EQ(AppUpdaterError::mismatch(Kind::buildMismatch, "57", "56").description(),
              "更新包构建号不匹配：期望 57，实际 56。");
    // The text of a failed command passes through unchanged, its final line feed included.
    EXPECT_EQ(AppUpdaterError::commandFailed("失败\n").description(), "失败\n");
    EXPECT_EQ(AppUpdaterError::of(Kind::invalidManifestURL).description(), "更新清单地址无效。");
    EXPECT_EQ(AppUpdaterError::of(Kind::missingAppBundle).description(),
              "更新包里没有找到云杉工坊.app。");
    // Built without a setting of its own, the updater trusts the maker's host.
    EXPECT_EQ(builtInUpdateDomain(), "nuvek.vorn.cn");
}

}  // namespace
}  // namespace nuvek
