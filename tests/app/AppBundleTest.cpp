// The bundle the build assembles, and the program's "--verify-bundle" run as the installer
// scripts run it: on a real copy of that bundle, signed, then tampered with.

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <string>

#include "platform/linux/BundleManifest.h"
#include "platform/linux/PosixProcessRunner.h"
#include "platform/posix/ApplicationBundleFileReader.h"
#include "support/TemporaryFolder.h"

#ifndef NUVEK_TEST_APP_BUNDLE
#error "NUVEK_TEST_APP_BUNDLE comes from tests/CMakeLists.txt"
#endif

namespace nuvek::test {
namespace {

namespace fs = std::filesystem;

const fs::path assembledBundle = NUVEK_TEST_APP_BUNDLE;

struct ProgramRun {
    int code = -1;
    std::string out;
    std::string err;
};

ProgramRun runProgram(const fs::path& program, std::vector<std::string> arguments,
                      const fs::path& home) {
    ProcessRequest request;
    request.executable = program.string();
    request.arguments = std::move(arguments);
    // Any Qt application object would need this display, which is not there; a home whose
    // Library is a file stops anything that touches the user's files.
    request.extraEnvironment = {{"QT_QPA_PLATFORM", "xcb"},
                                {"DISPLAY", ":nuvek-none"},
                                {"WAYLAND_DISPLAY", ""},
                                {"HOME", home.string()},
                                {"DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/nuvek-bus"}};
    const auto result = PosixProcessRunner().run(request, 120);
    EXPECT_TRUE(result) << result.error().description;
    if (!result) return {};
    return {result->terminationStatus, result->standardOutput, result->standardError};
}

TEST(AppBundleTest, InfoPlistNamesTheProgramVersionAndBuild) {
    const auto bundle = readApplicationBundle(assembledBundle);
    ASSERT_TRUE(bundle) << assembledBundle;
    EXPECT_EQ(bundle->string("CFBundleIdentifier"), "cn.vorn.nuvek.hotkeys");
    EXPECT_EQ(bundle->string("CFBundleName"), "云杉工坊");
    EXPECT_EQ(bundle->string("CFBundleExecutable"), "nuvek-hotkeys");
    EXPECT_EQ(bundle->string("CFBundleShortVersionString"), "0.6.7");
    EXPECT_EQ(bundle->string("CFBundleVersion"), "46");
    // Every program the build made, the helper too once there is one.
    for (const char* program : {"nuvek-hotkeys", "nuvek-sleep-status"}) {
        if (program != std::string("nuvek-hotkeys") &&
            !fs::exists(assembledBundle.parent_path() / program)) {
            continue;
        }
        const fs::path file = assembledBundle / "Contents/MacOS" / program;
        EXPECT_EQ(::access(file.c_str(), X_OK), 0) << file;
    }
}

TEST(AppBundleTest, VerifyBundleIsSilentOnASignedCopyAndNamesTheChangeInATamperedOne) {
    if (!fs::exists(assembledBundle / BundleManifest::signatureFile)) {
        GTEST_SKIP() << "the build has a public key configured but no signing key, so its "
                        "bundle is not signed";
    }
    TemporaryFolder folder;
    writeTextFile(folder.path() / "home" / "Library", "a file where the folder belongs");
    const fs::path copy = folder.path() / "copy" / "云杉工坊.app";
    fs::create_directories(copy.parent_path());
    ProcessRequest cp;
    cp.executable = "/bin/cp";
    cp.arguments = {"-a", assembledBundle.string(), copy.string()};
    ASSERT_EQ(PosixProcessRunner().run(cp, 120)->terminationStatus, 0);
    // The program that checks is the assembled one; the copy is what it checks.
    const fs::path program = assembledBundle / "Contents/MacOS/nuvek-hotkeys";
    const fs::path home = folder.path() / "home";

    const ProgramRun verified = runProgram(program, {"--verify-bundle", copy.string()}, home);
    EXPECT_EQ(verified.code, 0) << verified.err;
    EXPECT_EQ(verified.out, "");
    EXPECT_EQ(verified.err, "");

    std::ofstream(copy / "Contents/Info.plist", std::ios::app) << "\n";
    const ProgramRun tampered = runProgram(program, {"--verify-bundle", copy.string()}, home);
    EXPECT_EQ(tampered.code, 1);
    EXPECT_EQ(tampered.out, "");
    EXPECT_EQ(tampered.err, "签名校验失败：文件内容被改动：Contents/Info.plist。\n");

    fs::remove_all(copy / BundleManifest::signatureFolder);
    const ProgramRun unsignedCopy = runProgram(program, {"--verify-bundle", copy.string()}, home);
    EXPECT_EQ(unsignedCopy.code, 1);
    EXPECT_EQ(unsignedCopy.err, "签名校验失败：应用包没有签名。\n");

    const ProgramRun noPath = runProgram(program, {"--verify-bundle"}, home);
    EXPECT_EQ(noPath.code, 1);
    EXPECT_EQ(noPath.err, "签名校验失败：没有给出应用包的路径。\n");
}

}  // namespace
}  // namespace nuvek::test
