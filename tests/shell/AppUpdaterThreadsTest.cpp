/*
 * Runs AppUpdater through its whole course: check a manifest, download and stage the package,
 * write the installer script and start it. The fixture owns the folder, the server and the signing
 * key; a test publishes what it needs, builds an updater with makeUpdater, and turns its callbacks
 * into return values with check and stage. Routes and the running copy's Info.plist are arranged
 * before the updater is built. Work folders lie under paths.temporary, which the updaters of one
 * test share.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <nlohmann/json.hpp>

#include "platform/FileDigest.h"
#include "platform/linux/ArchiveZipExtractor.h"
#include "platform/linux/BundleSigner.h"
#include "platform/linux/CurlHttpClient.h"
#include "platform/linux/Ed25519BundleVerifier.h"
#include "platform/linux/PosixProcessRunner.h"
#include "platform/posix/ApplicationBundleFileReader.h"
#include "platform/sim/SequentialUuidSource.h"
#include "shell/AppUpdater.h"
#include "shell/InstallerScripts.h"
#include "support/TemporaryFolder.h"
#include "support/net/Awaited.h"
#include "support/net/HttpsTestServer.h"
#include "support/platform/SigningKeyFixture.h"
#include "support/shell/UpdatePackageFixture.h"

// The updater end to end: a real HTTPS server on 127.0.0.1 whose certificate authority is made
// for the test, the update domain mapped there, real zip archives, real signatures.

namespace nuvek {
namespace {

namespace fs = std::filesystem;
using test::Awaited;
using test::HttpsRoute;

const std::string kDomain = "updates.nuvek.test";
const std::string kWww = "www." + kDomain;
const std::string kEvil = "evil.test";
const std::string kManifestPath = "/mac/updates/latest.json";

std::string uppercased(std::string text) {
    for (auto& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

unsigned modeOf(const fs::path& path) {
    struct stat info {};
    // A path that cannot be read gives 0, which fails the comparison in the test instead of
    // stopping it. The mask keeps the permission bits with setuid, setgid and sticky, and drops
    // the file type.
    return ::stat(path.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

// The defaults describe a package that fits manifestFor and is accepted; a failing case changes
// one member, so it is clear which check stopped it.
struct Package {
    std::string identifier = "cn.vorn.nuvek.hotkeys";
    std::string build = "57";
    bool signedByUs = true;
    std::string bundleName = AppUpdater::appName;
};

class AppUpdaterTest : public testing::Test {
  protected:
    AppUpdaterTest() {
        setManifestOverride(server.url(kDomain, kManifestPath));
        test::writeTextFile(runningExecutable, "#!/bin/sh\nexit 0\n");
        fs::permissions(runningExecutable, fs::perms(0755));
    }

    // Writes the whole Info.plist anew, so each call replaces the override of the one before. The
    // running build is 56, one below the 57 that manifestFor offers.
    void setManifestOverride(const std::string& address) {
        test::writeTextFile(runningBundle / "Contents" / "Info.plist",
                            test::infoPlistXml({{"CFBundleIdentifier", "cn.vorn.nuvek.hotkeys"},
                                                {"CFBundleVersion", "56"},
                                                {"NUVEKUpdateManifestURL", address}}));
    }

    std::unique_ptr<AppUpdater> makeUpdater(double idleTimeout = 5) {
        AppUpdater::Configuration configuration;
        configuration.updateDomain = kDomain;
        configuration.http.certificateAuthorityFile = server.certificateAuthorityFile();
        // The evil.test name is mapped too: a request sent there would reach the server and be
        // recorded, so a test that sees none knows the updater refused it, not that the name
        // failed to resolve.
        configuration.http.hostAddresses = {
            {kDomain, "127.0.0.1"}, {kWww, "127.0.0.1"}, {kEvil, "127.0.0.1"}};
        configuration.http.connectTimeoutSeconds = 5;
        configuration.http.idleTimeoutSeconds = idleTimeout;
        configuration.paths = paths;
        configuration.mainBundle = runningBundle;
        configuration.runningExecutable = runningExecutable;
        configuration.processIdentifier = 4242;
        AppUpdater::Services services;
        services.http = std::make_shared<CurlHttpClient>();
        services.zip = std::make_shared<ArchiveZipExtractor>();
        services.verifier = std::make_shared<Ed25519BundleVerifier>(key.publicKeyHex);
        services.bundles = std::make_shared<ApplicationBundleFileReader>();
        // Every updater gets a new source, so its first work folder ends in 000000000001.
        services.uuids = std::make_shared<SequentialUuidSource>();
        services.processes = std::make_shared<PosixProcessRunner>();
        return std::make_unique<AppUpdater>(std::move(configuration), std::move(services));
    }

    // Serves the package at `path`; returns its SHA-256.
    std::string publishPackage(const std::string& path, const Package& package = Package()) {
        // The count goes up before use, so each package gets a folder of its own and no file of an
        // earlier one can slip into the archive. The unsigned case finds its bundle again through
        // the same count.
        const fs::path folder = root.path() / "packages" / std::to_string(++packages);
        const fs::path bundle = folder / package.bundleName;
        test::writeFixtureBundle(bundle, package.identifier, package.build);
        // Signing comes before zipping so that the signature travels inside the archive.
        // ASSERT_TRUE cannot stand here, as it returns without a value and this function returns a
        // string.
        if (package.signedByUs) {
            Status signedBundle = BundleSigner::sign(bundle, key.privateKeyPem);
            EXPECT_TRUE(signedBundle) << signedBundle.error().description;
        }
        const fs::path archive = folder / "package.zip";
        test::zipFolder(bundle, archive);
        server.route(path, {200, test::readTextFile(archive), {}, {}});
        // The digest is that of the archive as served, since this is what the updater downloads
        // and hashes.
        return *fileSha256(archive);
    }

    // Fills the members by position, in the order the structure declares them. Build and
    // identifier match the defaults of Package, so only the address and digest are left to the
    // caller.
    AppUpdateManifest manifestFor(const std::string& url, const std::string& sha256) const {
        return {1,      "云杉工坊", "cn.vorn.nuvek.hotkeys", "1.4.2",         "57", "stable", url,
                sha256, "13.0",     "2026-12-01T08:00:00Z",  "修复了一些问题"};
    }
    void publishManifest(const AppUpdateManifest& m, const std::string& path = kManifestPath) {
        const nlohmann::json json = {{"schema", m.schema},
                                     {"app", m.app},
                                     {"bundleIdentifier", m.bundleIdentifier},
                                     {"version", m.version},
                                     {"build", m.build},
                                     {"channel", m.channel},
                                     {"url", m.url},
                                     {"sha256", m.sha256},
                                     {"minimumSystemVersion", m.minimumSystemVersion},
                                     {"publishedAt", m.publishedAt},
                                     {"notes", m.notes}};
        server.route(path, {200, json.dump(2), {}, {}});
    }

    // Awaited hands the updater a callback, and wait blocks for its result. An empty result, when
    // no completion came, becomes an ordinary error, so the caller's assertion fails with a text.
    Expected<AppUpdateManifest> check(AppUpdater& updater) {
        Awaited<AppUpdateManifest> result;
        updater.checkForUpdate(result.completion());
        auto got = result.wait();
        if (!got) return Error{"no completion"};
        return std::move(*got);
    }
    Expected<StagedAppUpdate> stage(AppUpdater& updater, const AppUpdateManifest& manifest) {
        Awaited<StagedAppUpdate> result;
        updater.downloadAndStage(manifest, result.completion());
        auto got = result.wait();
        if (!got) return Error{"no completion"};
        return std::move(*got);
    }
    // Every installer script below the temporary folder.
    std::vector<fs::path> scripts() const {
        std::vector<fs::path> found;
        // recursive_directory_iterator throws on a missing folder, and an update refused early may
        // leave none behind.
        if (!fs::exists(paths.temporary)) return found;
        for (const auto& item : fs::recursive_directory_iterator(paths.temporary))
            if (item.path().filename() == "install-update.sh") found.push_back(item.path());
        return found;
    }

    // The members are built from top to bottom: paths, runningBundle and key need root, and
    // runningExecutable needs paths. They are destroyed in reverse, so the folder goes last, after
    // the server.
    test::TemporaryFolder root;
    Paths paths = root.paths();
    fs::path runningBundle = root.path() / "Running.app";
    fs::path runningExecutable = paths.executableFolder / "nuvek-hotkeys";
    test::HttpsTestServer server{{kDomain, kWww, kEvil}};
    test::SigningKeyFixture key = test::SigningKeyFixture::make(root.path());
    int packages = 0;
};

TEST_F(AppUpdaterTest, ChecksThenStagesASignedPackageReachedThroughTheWwwHost) {
    const std::string digest = publishPackage("/mac/nuvek-57.zip");
    // The manifest's address is on the bare domain and redirects to the www host, so both accepted
    // hosts are used in one download.
    server.route("/mac/latest.zip", {302, "", server.url(kWww, "/mac/nuvek-57.zip"), {}});
    // The manifest gives the digest in capitals, so staging has to compare without regard to case,
    // while the manifest itself must come back unchanged.
    const auto published = manifestFor(server.url(kDomain, "/mac/latest.zip"), uppercased(digest));
    publishManifest(published);
    auto updater = makeUpdater();

    auto checked = check(*updater);
    ASSERT_TRUE(checked) << checked.error().description;
    EXPECT_EQ(*checked, published);

    auto staged = stage(*updater, *checked);
    ASSERT_TRUE(staged) << staged.error().description;
    const fs::path work = paths.temporary / "nuvek-update-00000000-0000-4000-8000-000000000001";
    EXPECT_EQ(staged->manifest, published);
    EXPECT_EQ(staged->installerScriptURL, work / "install-update.sh");
    // Only the owner may enter the work folder, so no other ordinary user can swap its files
    // between staging and the run of the script.
    EXPECT_EQ(modeOf(work), 0700u);
    EXPECT_EQ(modeOf(staged->installerScriptURL), 0755u);
    EXPECT_EQ(*fileSha256(work / "update.zip"), digest);
    const fs::path app = work / "extract" / AppUpdater::appName;
    // The execute bits have to survive zipping and extraction, or the installed application could
    // not be started.
    EXPECT_EQ(modeOf(app / "Contents" / "MacOS" / "nuvek-hotkeys") & 0111, 0111u);
    // The script checks the new copy with a copy of ourselves that it never replaces.
    EXPECT_EQ(modeOf(work / "nuvek-hotkeys") & 0111, 0111u);
    const std::string script = test::readTextFile(staged->installerScriptURL);
    EXPECT_NE(script.find(shellQuoted(app.string())), std::string::npos);
    EXPECT_NE(script.find(shellQuoted((work / "nuvek-hotkeys").string())), std::string::npos);
    EXPECT_NE(script.find(shellQuoted((paths.applications / AppUpdater::appName).string())),
              std::string::npos);
    EXPECT_NE(script.find("4242"), std::string::npos);
    // The exact list shows that the manifest is fetched once, by the check, and that staging asks
    // only for the package and its redirect target.
    EXPECT_EQ(server.requestedPaths(),
              (std::vector<std::string>{kManifestPath, "/mac/latest.zip", "/mac/nuvek-57.zip"}));
}

TEST_F(AppUpdaterTest, CheckFailuresAndTheOverrideAddress) {
    const std::string digest(64, 'a');
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::string error;  // empty: the check succeeds
        // Short only where the server stalls: a loaded sanitizer run can take longer than
        // half a second to answer at all.
        double idleTimeout = 5;
    };
    const std::string manifestUrl = server.url(kDomain, kManifestPath);
    const Case cases[] = {
        {"override that is no address", [&] { setManifestOverride("not an address"); },
         "更新清单地址无效。"},
        {"override over plain HTTP",
         [&] {
             setManifestOverride("http://" + kDomain + ":" + std::to_string(server.port()) +
                                 kManifestPath);
         },
         "只接受 HTTPS 地址，已拒绝这个请求。"},
        {"override on another host is fetched all the same",
         [&] {
             // The rule about the domain holds for the package address inside the manifest, not
             // for the place the manifest itself comes from.
             setManifestOverride(server.url(kEvil, "/elsewhere.json"));
             publishManifest(manifestFor(server.url(kDomain, "/mac/a.zip"), digest),
                             "/elsewhere.json");
         },
         ""},
        {"error page",
         [&] {
             server.route(kManifestPath, {404, "<html>nope</html>", {}, {}});
         },
         "服务器返回了错误（HTTP 404）。"},
        {"not a manifest",
         [&] {
             server.route(kManifestPath, {200, "<html>hi</html>", {}, {}});
         },
         "更新清单不是有效的 JSON。"},
        {"schema 2",
         [&] {
             auto m = manifestFor(server.url(kDomain, "/mac/a.zip"), digest);
             m.schema = 2;
             publishManifest(m);
         },
         "更新清单版本暂不支持。"},
        {"another application",
         [&] {
             auto m = manifestFor(server.url(kDomain, "/mac/a.zip"), digest);
             m.bundleIdentifier = "cn.other.app";
             publishManifest(m);
         },
         "更新包 Bundle ID 不匹配：期望 cn.vorn.nuvek.hotkeys，实际 cn.other.app。"},
        {"package on another host",
         [&] { publishManifest(manifestFor(server.url(kEvil, "/mac/a.zip"), digest)); },
         "更新包不在 updates.nuvek.test 官方域名下。"},
        {"stalled server",
         [&] {
             server.route(kManifestPath, {200, "{\"schema\":", {}, 3});
         },
         "网络请求超时：服务器长时间没有响应。", 0.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Undoes the override of the case before. Routes are not undone, so a case that uses the
        // usual manifest path sets its own reply.
        setManifestOverride(manifestUrl);
        c.arrange();
        auto updater = makeUpdater(c.idleTimeout);
        auto checked = check(*updater);
        EXPECT_EQ(checked ? "" : checked.error().description, c.error);
    }
}

TEST_F(AppUpdaterTest, BuiltInManifestAddressUsesTheUpdateDomain) {
    test::writeTextFile(runningBundle / "Contents" / "Info.plist",
                        test::infoPlistXml({{"CFBundleIdentifier", "cn.vorn.nuvek.hotkeys"}}));
    EXPECT_EQ(makeUpdater()->manifestURL(), "https://updates.nuvek.test/mac/updates/latest.json");
    // With the bundle gone there is no Info.plist to read, and the identifier still has to come
    // out, as packages are compared with it.
    fs::remove_all(runningBundle);
    EXPECT_EQ(makeUpdater()->runningBundleIdentifier(), "cn.vorn.nuvek.hotkeys");
}

TEST_F(AppUpdaterTest, EachFailedVerificationStopsBeforeTheScript) {
    struct Case {
        const char* name;
        std::function<AppUpdateManifest()> arrange;
        // A function, because some texts depend on what arrange has done: the digest or the number
        // of the package. The loop therefore calls arrange first.
        std::function<std::string(const AppUpdateManifest&)> error;
        double idleTimeout = 5;  // short only where the server stalls
    };
    const std::string url = server.url(kDomain, "/mac/nuvek-57.zip");
    std::string digest;
    const Case cases[] = {
        {"digest differs",
         [&] {
             digest = publishPackage("/mac/nuvek-57.zip");
             return manifestFor(url, std::string(64, 'A'));
         },
         [&](const AppUpdateManifest&) {
             return "更新包校验失败：期望 " + std::string(64, 'A') + "，实际 " + digest + "。";
         }},
        {"error page in place of the package",
         [&] {
             // The status is not what stops this one: the page is hashed like a package and its
             // digest differs. The expected text ends before the digests, which is why the loop
             // compares only the beginning.
             server.route("/mac/nuvek-57.zip", {404, "<html>gone</html>", {}, {}});
             return manifestFor(url, std::string(64, 'a'));
         },
         [&](const AppUpdateManifest&) { return std::string("更新包校验失败"); }},
        {"package of another application",
         [&] {
             // The package is signed and its digest is right, so the identifier alone can stop it.
             return manifestFor(
                 url, publishPackage("/mac/nuvek-57.zip", {.identifier = "cn.other.app"}));
         },
         [](const AppUpdateManifest&) {
             return std::string(
                 "更新包 Bundle ID 不匹配：期望 cn.vorn.nuvek.hotkeys，实际 cn.other.app。");
         }},
        {"package of another build",
         [&] { return manifestFor(url, publishPackage("/mac/nuvek-57.zip", {.build = "56"})); },
         [](const AppUpdateManifest&) {
             return std::string("更新包构建号不匹配：期望 57，实际 56。");
         }},
        {"no bundle of that name",
         [&] {
             return manifestFor(url,
                                publishPackage("/mac/nuvek-57.zip", {.bundleName = "Other.app"}));
         },
         [](const AppUpdateManifest&) { return std::string("更新包里没有找到云杉工坊.app。"); }},
        {"unsigned bundle",
         [&] {
             return manifestFor(url, publishPackage("/mac/nuvek-57.zip", {.signedByUs = false}));
         },
         [&](const AppUpdateManifest&) {
             // Asks the verifier about the same bundle on disk for the expected text. This works
             // because nothing is published between arrange and this call, so the count still
             // names that bundle's folder.
             const fs::path unsignedApp =
                 root.path() / "packages" / std::to_string(packages) / AppUpdater::appName;
             return Ed25519BundleVerifier(key.publicKeyHex).verify(unsignedApp).error().description;
         }},
        {"stalled download",
         [&] {
             server.route("/mac/nuvek-57.zip", {200, std::string(4096, 'z'), {}, 100});
             return manifestFor(url, std::string(64, 'a'));
         },
         [](const AppUpdateManifest&) {
             return std::string("网络请求超时：服务器长时间没有响应。");
         },
         0.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each updater counts its work folders from 1 again.
        fs::remove_all(paths.temporary);
        const auto manifest = c.arrange();
        // The temporary updater lives until the end of this statement, and stage waits inside it,
        // so the completion arrives while the updater exists.
        auto staged = stage(*makeUpdater(c.idleTimeout), manifest);
        ASSERT_FALSE(staged);
        const std::string expected = c.error(manifest);
        EXPECT_EQ(staged.error().description.substr(0, expected.size()), expected);
        // The script is what would replace the application, so it may exist only after the checks
        // have passed.
        EXPECT_TRUE(scripts().empty());
    }
}

TEST_F(AppUpdaterTest, PackageRedirectsAreCheckedAgain) {
    const std::string digest = publishPackage("/mac/nuvek-57.zip");
    publishPackage("/other/nuvek-57.zip");
    const std::string untrusted = "更新包不在 updates.nuvek.test 官方域名下。";
    // The targets are another host, the right host outside /mac/, a relative path that leaves
    // /mac/ once its dots are resolved, and plain HTTP. Routes are set by path alone, so the first
    // target would even deliver the package with the right digest; only the address check stops
    // it.
    const std::pair<std::string, std::string> targets[] = {
        {server.url(kEvil, "/mac/nuvek-57.zip"), untrusted},
        {server.url(kDomain, "/other/nuvek-57.zip"), untrusted},
        {"/mac/../other/nuvek-57.zip", untrusted},
        {"http://" + kDomain + ":" + std::to_string(server.port()) + "/mac/nuvek-57.zip",
         "更新包地址无效。"},
    };
    for (const auto& [target, error] : targets) {
        SCOPED_TRACE(target);
        server.route("/mac/latest.zip", {302, "", target, {}});
        auto staged =
            stage(*makeUpdater(), manifestFor(server.url(kDomain, "/mac/latest.zip"), digest));
        ASSERT_FALSE(staged);
        EXPECT_EQ(staged.error().description, error);
    }
    // The redirecting address is the only one requested: a refused target is turned down before it
    // is asked for.
    for (const auto& path : server.requestedPaths()) EXPECT_EQ(path, "/mac/latest.zip");
    EXPECT_TRUE(scripts().empty());
}

TEST_F(AppUpdaterTest, AnInvalidManifestFailsBeforeAnyRequest) {
    const std::pair<AppUpdateManifest, std::string> cases[] = {
        {manifestFor(server.url(kDomain, "/mac/a.zip"), std::string(63, 'a')),
         "更新包 SHA256 格式无效。"},
        {manifestFor("https://" + kDomain + "/mac/a b.zip", std::string(64, 'a')),
         "更新包地址无效。"},
        {manifestFor(server.url(kDomain, "/MAC/a.zip"), std::string(64, 'a')),
         "更新包不在 updates.nuvek.test 官方域名下。"},
    };
    auto updater = makeUpdater();
    for (const auto& [manifest, error] : cases) {
        std::optional<Expected<StagedAppUpdate>> result;
        // A plain callback is used instead of stage, whose wait would also accept a completion
        // that came later from another thread.
        updater->downloadAndStage(manifest, [&](Expected<StagedAppUpdate> got) { result = got; });
        // Completed on this thread, before the call returned.
        ASSERT_TRUE(result.has_value());
        ASSERT_FALSE(*result);
        EXPECT_EQ(result->error().description, error);
    }
    EXPECT_TRUE(server.requestedPaths().empty());
}

TEST_F(AppUpdaterTest, LaunchInstallerStartsTheScriptWithZsh) {
    const fs::path signal = root.path() / "started";
    ASSERT_EQ(::mkfifo(signal.c_str(), 0600), 0);
    // Without O_NONBLOCK this open would wait for a writer that does not exist yet. With the
    // reader open first, the script can open its end at once. O_CLOEXEC keeps the descriptor out
    // of the launched process.
    const int reader = ::open(signal.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    const fs::path script = root.path() / "install-update.sh";
    // ZSH_NAME is set by zsh itself, so the message shows which shell ran the script, and $0 shows
    // under which path.
    test::writeTextFile(script, "print -n \"$ZSH_NAME $0\" > " + shellQuoted(signal.string()));

    // The updater is destroyed at the end of this statement, so the script has to get by without
    // it.
    Status launched = makeUpdater()->launchInstaller({manifestFor("", ""), script});
    ASSERT_TRUE(launched) << launched.error().description;
    pollfd watched{reader, POLLIN, 0};
    ASSERT_EQ(::poll(&watched, 1, 30000), 1);
    char said[512] = {};
    const ssize_t got = ::read(reader, said, sizeof said - 1);
    ::close(reader);
    EXPECT_EQ(std::string(said, got > 0 ? static_cast<std::size_t>(got) : 0),
              "zsh " + script.string());
}

}  // namespace
}  // namespace nuvek
