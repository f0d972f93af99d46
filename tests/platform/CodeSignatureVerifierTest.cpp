// Bundle signatures: a signed bundle verifies; any change after signing is named in the failure.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/linux/BundleManifest.h"
#include "platform/linux/BundleSigner.h"
#include "platform/linux/Ed25519BundleVerifier.h"
#include "support/TemporaryFolder.h"
#include "support/platform/SigningKeyFixture.h"

namespace nuvek::test {
namespace {

namespace fs = std::filesystem;

// The mode is set as a second step because chmod ignores the umask. The mode cases below start
// from exactly these bits, whatever umask the test run has.
void writeFile(const fs::path& path, std::string_view content, fs::perms mode) {
    writeTextFile(path, content);
    fs::permissions(path, mode);
}

// A small bundle with what real ones hold: executables, a name with a blank and Chinese, a
// link inside, an empty private folder.
fs::path makeBundle(const fs::path& folder) {
    // None of the inner folders exist yet, so the text writes below have to create their parents.
    // The link needs Contents/Resources, which the text file above it has created by then.
    const fs::path app = folder / "云杉工坊.app";
    writeFile(app / "Contents/Info.plist", "<plist/>", fs::perms(0644));
    writeFile(app / "Contents/MacOS/nuvek-hotkeys", "#!/bin/sh\n", fs::perms(0755));
    writeFile(app / "Contents/MacOS/nuvek-sleep-status", "#!/bin/sh\n", fs::perms(0755));
    writeFile(app / "Contents/Resources/说明 文件.txt", "说明", fs::perms(0644));
    // A relative target counts from the folder of the link: Contents/Resources plus ../MacOS gives
    // Contents/MacOS, which stays inside the bundle.
    fs::create_symlink("../MacOS", app / "Contents/Resources/Current");
    fs::create_directories(app / "Contents/Empty");
    // Set explicitly, since a new folder's mode depends on the umask. The folder holds no file, so
    // a change to it shows up only if folders are recorded themselves.
    fs::permissions(app / "Contents/Empty", fs::perms(0700));
    return app;
}

// Signs, edits and signs again in one bundle, so the second signing also has to cope with the
// signature left by the first. The keys lie beside the bundle, not in it, and are not part of what
// gets signed.
TEST(CodeSignatureVerifierTest, ASignedBundleVerifiesAndAResignedChangeToo) {
    TemporaryFolder folder;
    const SigningKeyFixture key = SigningKeyFixture::make(folder.path() / "keys");
    const fs::path app = makeBundle(folder.path());
    ASSERT_TRUE(BundleSigner::sign(app, key.privateKeyPem));
    const Ed25519BundleVerifier verifier(key.publicKeyHex);
    const Status first = verifier.verify(app);
    // The streamed part is evaluated only when the expectation fails, so error() is not asked of a
    // success.
    EXPECT_TRUE(first) << first.error().description;

    writeTextFile(app / "Contents/Info.plist", "<plist>new</plist>");
    // This failure in between proves that the edit broke the first signature. Without it the last
    // check could pass on the old one.
    ASSERT_FALSE(verifier.verify(app));
    ASSERT_TRUE(BundleSigner::sign(app, key.privateKeyPem));
    const Status second = verifier.verify(app);
    EXPECT_TRUE(second) << second.error().description;
}

// Each case changes one freshly signed bundle in one respect and expects the message for that
// change. To add a case, add a row; the loop at the end does the signing and verifying.
TEST(CodeSignatureVerifierTest, EveryChangeAfterSigningFailsWithWhatChanged) {
    struct Case {
        const char* what;
        // The second argument is the temporary folder around the bundle, for what must stay
        // outside it, such as another key.
        std::function<void(const fs::path& app, const fs::path& folder)> change;
        // Compared as a prefix, because the message for a missing bundle goes on with its path,
        // which differs from run to run.
        std::string expected;
    };
    // Shared by two cases: a signature by another key and a rewritten manifest both end as a
    // signature that does not fit the manifest, and the message covers both.
    const std::string forged = "签名校验失败：签名与应用包清单不符，清单被改动或不是可信的签名。";
    const std::vector<Case> cases = {
        {"unsigned",
         [](const fs::path& app, const fs::path&) {
             fs::remove_all(app / BundleManifest::signatureFolder);
         },
         "签名校验失败：应用包没有签名。"},
        {"signed with another key",
         [](const fs::path& app, const fs::path& folder) {
             const auto other = SigningKeyFixture::make(folder / "other", "other.pem");
             // Signing again replaces the first signature, so the bundle is consistent in itself
             // and fails only against the key that the verifier holds. A fatal assertion here ends
             // the lambda, not the test.
             ASSERT_TRUE(BundleSigner::sign(app, other.privateKeyPem));
         },
         forged},
        {"manifest rewritten to match a changed file",
         [](const fs::path& app, const fs::path&) {
             writeTextFile(app / "Contents/Info.plist", "<plist>evil</plist>");
             auto entries = BundleManifest::scan(app);
             ASSERT_TRUE(entries);
             // The manifest now agrees with the changed file, so comparing files finds nothing;
             // only the signature over the manifest gives the change away.
             writeTextFile(app / BundleManifest::manifestFile, BundleManifest::text(*entries));
         },
         forged},
        {"signature garbled",
         [](const fs::path& app, const fs::path&) {
             // Text that cannot be decoded as a signature gets a message of its own, apart from a
             // readable signature that does not match.
             writeTextFile(app / BundleManifest::signatureFile, "not hex\n");
         },
         "签名校验失败：签名已损坏。"},
        {"content changed",
         [](const fs::path& app, const fs::path&) {
             writeTextFile(app / "Contents/Info.plist", "<plist>evil</plist>");
         },
         "签名校验失败：文件内容被改动：Contents/Info.plist。"},
        {"file added",
         [](const fs::path& app, const fs::path&) {
             // The signed files are all intact here. Finding this needs a comparison from the disk
             // to the manifest, while the missing file below needs the other direction.
             writeTextFile(app / "Contents/Resources/extra.txt", "x");
         },
         "签名校验失败：多出了未签名的文件：Contents/Resources/extra.txt。"},
        {"folder added",
         [](const fs::path& app, const fs::path&) {
             // Left empty on purpose: the folder itself has to be noticed, without a file in it.
             fs::create_directories(app / "Contents/PlugIns");
         },
         "签名校验失败：多出了未签名的文件夹：Contents/PlugIns。"},
        {"file missing",
         [](const fs::path& app, const fs::path&) {
             fs::remove(app / "Contents/MacOS/nuvek-sleep-status");
         },
         "签名校验失败：缺少文件：Contents/MacOS/nuvek-sleep-status。"},
        {"file mode changed",
         [](const fs::path& app, const fs::path&) {
             fs::permissions(app / "Contents/MacOS/nuvek-hotkeys", fs::perms(0777));
         },
         "签名校验失败：权限被改动：Contents/MacOS/nuvek-hotkeys。"},
        {"folder mode changed",
         [](const fs::path& app, const fs::path&) {
             fs::permissions(app / "Contents/Empty", fs::perms(0755));
         },
         "签名校验失败：权限被改动：Contents/Empty。"},
        {"file replaced by a link",
         [](const fs::path& app, const fs::path&) {
             fs::remove(app / "Contents/Info.plist");
             // The target exists inside the bundle, so the failure is about the changed type and
             // not about a link that leads out.
             fs::create_symlink("Resources/说明 文件.txt", app / "Contents/Info.plist");
         },
         "签名校验失败：文件类型被改动：Contents/Info.plist。"},
        {"link retargeted",
         [](const fs::path& app, const fs::path&) {
             fs::remove(app / "Contents/Resources/Current");
             // Contents/Empty exists and lies inside the bundle, so the changed target is the one
             // thing left to report.
             fs::create_symlink("../Empty", app / "Contents/Resources/Current");
         },
         "签名校验失败：符号链接被改动：Contents/Resources/Current。"},
        {"relative link out",
         [](const fs::path& app, const fs::path&) {
             // From Contents/Resources the three steps up reach Contents, the bundle and the
             // folder that holds it. The link is unsigned as well, yet the message about its
             // target is the one expected.
             fs::create_symlink("../../../outside", app / "Contents/Resources/out");
         },
         "签名校验失败：符号链接指向应用包之外：Contents/Resources/out。"},
        {"absolute link",
         [](const fs::path& app, const fs::path&) {
             fs::create_symlink("/etc", app / "Contents/out");
         },
         "签名校验失败：符号链接指向应用包之外：Contents/out。"},
        {"out through another link",
         [](const fs::path& app, const fs::path&) {
             // "up" alone stays inside; read as text "up/../../outside" does too, but the
             // system follows "up" first and ends beside the bundle.
             fs::create_symlink("..", app / "Contents/up");
             // Followed step by step, "up" is the bundle itself, the first ".." the folder holding
             // it, and the second one level higher. Read as text, "up/.." cancels out and the path
             // seems to end at "outside" in the bundle.
             fs::create_symlink("up/../../outside", app / "Contents/sneak");
         },
         "签名校验失败：符号链接指向应用包之外：Contents/sneak。"},
        {"bundle gone", [](const fs::path& app, const fs::path&) { fs::remove_all(app); },
         "签名校验失败：找不到应用包 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder, key and bundle for each case, since the changes ruin the bundle and must
        // not add up.
        TemporaryFolder folder;
        const SigningKeyFixture key = SigningKeyFixture::make(folder.path() / "keys");
        const fs::path app = makeBundle(folder.path() / "bundles");
        ASSERT_TRUE(BundleSigner::sign(app, key.privateKeyPem));
        c.change(app, folder.path());

        const Status status = Ed25519BundleVerifier(key.publicKeyHex).verify(app);
        // Guards the error() below, which needs a failure. Being fatal, it also ends the whole
        // test, so later cases do not run.
        ASSERT_FALSE(status);
        EXPECT_TRUE(status.error().description.starts_with(c.expected))
            << status.error().description;
    }
}

TEST(CodeSignatureVerifierTest, NoUsableKeyAndNoSignableBundleAreSaidSo) {
    TemporaryFolder folder;
    const SigningKeyFixture key = SigningKeyFixture::make(folder.path() / "keys");
    const fs::path app = makeBundle(folder.path());
    ASSERT_TRUE(BundleSigner::sign(app, key.privateKeyPem));
    const Status unconfigured = Ed25519BundleVerifier("").verify(app);
    ASSERT_FALSE(unconfigured);
    EXPECT_EQ(unconfigured.error().description, "签名校验失败：本程序没有配置签名公钥。");

    fs::create_symlink("/etc", app / "Contents/out");
    // Signing refuses the link that verifying would refuse. Only the start of the message differs,
    // "无法签名" in place of "签名校验失败".
    const Status refused = BundleSigner::sign(app, key.privateKeyPem);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().description, "无法签名：符号链接指向应用包之外：Contents/out。");
}

}  // namespace
}  // namespace nuvek::test
