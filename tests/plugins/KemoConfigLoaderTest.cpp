// Loading the recommended configuration from the maker's host through the real HTTPS client
// against a real HTTPS server on 127.0.0.1, the maker's host mapped there; every failure falls
// back to the built-in configuration with the reason.

#include <gtest/gtest.h>

#include "platform/linux/CurlHttpClient.h"
#include "platform/sim/SequentialUuidSource.h"
#include "plugins/KemoConfigImporter.h"
#include "support/TemporaryFolder.h"
#include "support/net/HttpsTestServer.h"

namespace nuvek::test {
namespace {

// Drives the importer's download path end to end: the fixture starts a local HTTPS server, points
// a request at it and hands the importer a real HTTP client. A test then sets routes or changes
// the request, and calls the importer once per scenario. The importer reads a manifest, follows
// its address to the document and compares the digest; a failure shows up as built-in data plus
// two warnings. The server's list of requested paths accumulates over a test, so checks on it
// depend on the order of the loads.
constexpr const char* kHost = "nuvek.vorn.cn";
constexpr const char* kOtherHost = "files.example.net";
constexpr const char* kManifestPath = "/mac/configs/kemo-config-latest.json";
constexpr const char* kNotFoundPage = "<html><body>404 Not Found</body></html>";
constexpr const char* kFallback = "线上配置暂不可用或校验失败，已使用内置候选配置。";

// The arguments go into the JSON unescaped, so a quote or backslash in the address or digest would
// break the manifest. The digest is not checked here, which lets tests pass "00" or "ABC".
std::string manifestFor(const std::string& url, const std::string& sha256, int schema = 1) {
    return R"({"schema":)" + std::to_string(schema) +
           R"(,"name":"云杉推荐","version":"2026.12","url":")" + url + R"(","sha256":")" + sha256 +
           R"("})";
}

// The cast to unsigned char is needed because std::toupper is undefined for negative values other
// than EOF. Digits stay as they are, so a hex digest changes in its letters a to f alone.
std::string uppercased(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

class KemoConfigLoaderTest : public ::testing::Test {
  protected:
    // Runs after all members exist, so the server can already give its addresses and authority
    // file. The second host is mapped to the loopback address too: a request wrongly sent there
    // would land on this server and show in its list of paths.
    KemoConfigLoaderTest() {
        request.manifestURL = server.url(kHost, kManifestPath);
        request.httpOptions.certificateAuthorityFile = server.certificateAuthorityFile();
        request.httpOptions.hostAddresses = {{kHost, "127.0.0.1"}, {kOtherHost, "127.0.0.1"}};
        services.http = std::make_shared<CurlHttpClient>();
        services.uuids = std::make_shared<SequentialUuidSource>();
        services.home = folder.path();
        services.builtInData = R"({"built-in":true})";
    }

    // Uses the request and services as they stand at the call, so a test makes its changes first.
    LoadedKemoConfig load() { return KemoConfigImporter::loadConfigData(request, services); }
    // The reason of a fallback, after checking that it is one.
    std::string fallbackReason() {
        const LoadedKemoConfig loaded = load();
        EXPECT_EQ(loaded.sourceDescription, "内置云杉推荐配置");
        EXPECT_EQ(loaded.data, *services.builtInData);
        // The count is checked before indexing. A fatal assertion cannot be used in a function
        // that returns a value, so this records a failure and returns an empty reason, which
        // matches no expected text.
        if (loaded.warnings.size() != 2) {
            ADD_FAILURE() << "warnings: " << loaded.warnings.size();
            return {};
        }
        EXPECT_EQ(loaded.warnings[0], kFallback);
        return loaded.warnings[1];
    }

    // Declared before the request because members are built in this order and the request's
    // initializer takes its paths from the folder.
    TemporaryFolder folder;
    HttpsTestServer server{{kHost, kOtherHost}};
    KemoConfigImportRequest request = KemoConfigImportRequest::appDefault(
        folder.paths(), folder.path() / "data", folder.path() / "data" / "shortcuts.json",
        folder.path() / "data" / "phrases.json", nullptr);
    KemoConfigImportServices services;
};

TEST(KemoConfigTrustTest, OnlyHttpsOnTheMakersHostBelowMac) {
    const struct {
        const char* url;
        bool trusted;
    } cases[] = {
        {"https://nuvek.vorn.cn/mac/configs/a.json", true},
        {"https://nuvek.vorn.cn:8443/mac/a", true},
        {"https://someone@nuvek.vorn.cn/mac/a", true},
        {"http://nuvek.vorn.cn/mac/a", false},
        {"ftp://nuvek.vorn.cn/mac/a", false},
        {"https://nuvek.vorn.cn/mac", false},
        {"https://nuvek.vorn.cn/macx/a", false},
        {"https://nuvek.vorn.cn/other/mac/a", false},
        {"https://nuvek.vorn.cn/mac/../etc/passwd", false},
        {"https://nuvek.vorn.cn/mac/./../x", false},
        {"https://nuvek.vorn.cn/mac/%2e%2e/x", false},
        {"https://nuvek.vorn.cn/mac/a%2Fb", false},
        {"https://nuvek.vorn.cn.evil.example/mac/a", false},
        {"https://nuvek.vorn.cn@evil.example/mac/a", false},
        {"https://evil.example/mac/a", false},
        {"nuvek.vorn.cn/mac/a", false},
        {"/mac/a", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KemoConfigImporter::isTrustedRemoteURL(c.url), c.trusted) << c.url;
    // The default address must pass the same rule, or a request left at its default would end in
    // the fallback.
    EXPECT_TRUE(KemoConfigImporter::isTrustedRemoteURL(KemoConfigImporter::defaultManifestURL()));
}

TEST(KemoConfigTrustTest, DigestIsLowerCaseHex) {
    // "abc" is a standard SHA-256 test input. A digest has 32 bytes, hence 64 hex digits, for
    // empty input as well.
    EXPECT_EQ(KemoConfigImporter::sha256Hex("abc"),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(KemoConfigImporter::sha256Hex("").size(), 64u);
}

TEST_F(KemoConfigLoaderTest, WithDownloadsOffNothingIsAsked) {
    request.allowNetworkDownload = false;
    const LoadedKemoConfig loaded = load();
    EXPECT_EQ(loaded.sourceDescription, "内置云杉推荐配置");
    // One warning without a reason, since nothing failed; fallbackReason() expects two and so does
    // not fit here.
    EXPECT_EQ(loaded.warnings, std::vector<std::string>{"已使用内置候选配置。"});
    EXPECT_TRUE(server.requestedPaths().empty());
}

TEST_F(KemoConfigLoaderTest, ADownloadThroughATrustedRedirectWithAnUpperCaseDigest) {
    const std::string document = R"({"schema":1})";
    // The chain is manifest path, redirect to v2/manifest.json, then the document that manifest
    // names. The digest is given in upper case although sha256Hex returns lower case, so the
    // comparison has to ignore case.
    server.route(kManifestPath,
                 {.status = 302, .location = server.url(kHost, "/mac/configs/v2/manifest.json")});
    server.route("/mac/configs/v2/manifest.json",
                 {.body = manifestFor(server.url(kHost, "/mac/configs/kemo.json"),
                                      uppercased(KemoConfigImporter::sha256Hex(document)))});
    server.route("/mac/configs/kemo.json", {.body = document});
    const LoadedKemoConfig loaded = load();
    EXPECT_EQ(loaded.data, document);
    // The description is put together from the manifest's name and version.
    EXPECT_EQ(loaded.sourceDescription, "线上配置 云杉推荐 2026.12");
    EXPECT_TRUE(loaded.warnings.empty());
}

TEST_F(KemoConfigLoaderTest, RefusedAddressesReachNoRequest) {
    // Each address breaks one part of the rule: the host, the scheme, then the folder.
    for (const std::string& manifest : {server.url(kOtherHost, kManifestPath),
                                        std::string("http://nuvek.vorn.cn") + kManifestPath,
                                        server.url(kHost, "/configs/kemo-config-latest.json")}) {
        request.manifestURL = manifest;
        EXPECT_EQ(fallbackReason(), "原因：云杉配置下载地址无效。") << manifest;
    }
    // Has to come before the next load, which does reach the server and adds a path to the list.
    EXPECT_TRUE(server.requestedPaths().empty());

    request.manifestURL = server.url(kHost, kManifestPath);
    const std::string foreign = server.url(kOtherHost, "/mac/configs/kemo.json");
    // The digest "00" plays no part: the document's address is refused before there is anything to
    // hash.
    server.route(kManifestPath, {.body = manifestFor(foreign, "00")});
    EXPECT_EQ(fallbackReason(), "原因：配置下载地址不受信任：" + foreign);
    EXPECT_EQ(server.requestedPaths(), std::vector<std::string>{kManifestPath});
}

TEST_F(KemoConfigLoaderTest, FailuresFallBackWithTheirReason) {
    const std::string documentURL = server.url(kHost, "/mac/configs/kemo.json");
    const std::string document = R"({"schema":1,"app":{}})";
    const std::string digest = KemoConfigImporter::sha256Hex(document);
    // The routes hold what one case adds to the server; paths not listed get the server's
    // not-found answer.
    struct Case {
        std::string name;
        std::map<std::string, HttpsRoute> routes;
        std::string reason;
    };
    // An HTTP error status is not a reason of its own: the 404 page goes on as content. As a
    // manifest it fails at byte 1, where "<" cannot start JSON; as a document it fails by its
    // digest. The format version is judged before the document, since that case has no document
    // route yet reports the version. A digest is quoted as the manifest wrote it, so "ABC" stays
    // upper case. Both addresses in the loop are trusted, which leaves the redirect limit to stop
    // it.
    const std::vector<Case> cases = {
        {"error page for the manifest",
         {},
         "原因：云杉配置清单不是有效的 JSON（第 1 个字节附近）。"},
        {"error page for the document",
         {{kManifestPath, {.body = manifestFor(documentURL, digest)}}},
         "原因：配置校验失败：期望 " + digest + "，实际 " +
             KemoConfigImporter::sha256Hex(kNotFoundPage) + "。"},
        {"manifest of another format version",
         {{kManifestPath, {.body = manifestFor(documentURL, digest, 2)}}},
         "原因：云杉配置格式版本不支持：2"},
        {"digest differs",
         {{kManifestPath, {.body = manifestFor(documentURL, "ABC")}},
          {"/mac/configs/kemo.json", {.body = document}}},
         "原因：配置校验失败：期望 ABC，实际 " + digest + "。"},
        {"redirect to plain http",
         {{kManifestPath, {.status = 301, .location = "http://nuvek.vorn.cn/mac/x.json"}}},
         "原因：配置下载地址不受信任：http://nuvek.vorn.cn/mac/x.json"},
        {"redirect to another host",
         {{kManifestPath, {.status = 302, .location = server.url(kOtherHost, "/mac/x.json")}}},
         "原因：配置下载地址不受信任：" + server.url(kOtherHost, "/mac/x.json")},
        {"redirect outside /mac/",
         {{kManifestPath, {.status = 307, .location = server.url(kHost, "/x.json")}}},
         "原因：配置下载地址不受信任：" + server.url(kHost, "/x.json")},
        {"redirect loop",
         {{kManifestPath, {.status = 302, .location = server.url(kHost, "/mac/loop")}},
          {"/mac/loop", {.status = 302, .location = server.url(kHost, kManifestPath)}}},
         "原因：服务器重定向次数过多，请求已停止。"},
    };
    for (const Case& c : cases) {
        for (const auto& [path, route] : c.routes) server.route(path, route);
        EXPECT_EQ(fallbackReason(), c.reason) << c.name;
        // Puts the 404 page back on the paths this case used, because routes stay on the server
        // and would otherwise leak into the next case.
        for (const auto& [path, route] : c.routes)
            server.route(path, {.status = 404, .body = kNotFoundPage});
    }
}

TEST_F(KemoConfigLoaderTest, AServerWithAForeignCertificateIsRefused) {
    // A second server for the same host name. The request still trusts the fixture server's
    // authority file, so the address passes the trust rule and the certificate is what fails.
    HttpsTestServer impostor({kHost});
    impostor.route(kManifestPath, {.body = manifestFor("https://nuvek.vorn.cn/mac/a", "00")});
    request.manifestURL = impostor.url(kHost, kManifestPath);
    EXPECT_EQ(fallbackReason(), "原因：无法验证服务器的证书，安全连接没有建立。");
}

TEST_F(KemoConfigLoaderTest, AStalledAnswerEndsAtTheTotalLimit) {
    server.route(kManifestPath, {.body = std::string(4096, ' '), .stallAfter = 10});
    // One second keeps the test short. It must be set before the load, which reads it from the
    // request.
    request.httpOptions.totalTimeoutSeconds = 1;
    EXPECT_EQ(fallbackReason(), "原因：网络请求超时：服务器长时间没有响应。");
}

}  // namespace
}  // namespace nuvek::test
