// "nuvek-hotkeys --import-caps-entry-key" as a real process in a sandboxed home with no display
// and no session bus: the exit codes and the lines the batch runner reads.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/linux/PosixProcessRunner.h"
#include "plugins/KemoConfigImporter.h"
#include "support/TemporaryFolder.h"
#include "support/plugins/SandboxedProgramEnvironment.h"

namespace nuvek::test {
namespace {

namespace fs = std::filesystem;

// Members initialise in declaration order: folder first, then the paths inside it, then the config
// path built from those paths. Moving one above its source would read an unconstructed member.
class CapsEntryKeyImportEndToEndTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A skip raised in SetUp also keeps the test body from running, so no test tries to start
        // a missing binary.
        if (!fs::exists(program)) GTEST_SKIP() << "nuvek-hotkeys is not built";
    }

    ProcessResult run(std::vector<std::string> arguments) {
        ProcessRequest request;
        request.executable = program.string();
        request.arguments = std::move(arguments);
        request.extraEnvironment = sandboxedProgramEnvironment(paths);
        auto result = PosixProcessRunner().run(request, 60);
        // The message is evaluated only when the expectation fails, so error() is not called on a
        // successful result. A failed run is recorded here and the caller goes on with a default
        // ProcessResult.
        EXPECT_TRUE(result) << result.error().description;
        return result ? *result : ProcessResult{};
    }

    // Found from the test binary's own location, not the working directory: a test at /b/tests/t
    // gives /b/nuvek-hotkeys.
    const fs::path program =
        fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "nuvek-hotkeys";
    TemporaryFolder folder;
    Paths paths = folder.paths();
    fs::path config = paths.home / ".config" / "karabiner" / "karabiner.json";
};

TEST_F(CapsEntryKeyImportEndToEndTest, WithoutKarabinerElementsExits45) {
    const ProcessResult result = run({"-x", "--import-caps-entry-key"});
    EXPECT_EQ(result.terminationStatus, 45);
    EXPECT_EQ(result.standardOutput, "");
    EXPECT_EQ(result.standardError,
              "还没安装 Karabiner-Elements。请先安装并打开一次 Karabiner，再回来导入 Caps "
              "入口键。\n");
    EXPECT_FALSE(fs::exists(config));
}

TEST_F(CapsEntryKeyImportEndToEndTest, WithKarabinerElementsTheRuleIsWrittenAfterACopy) {
    fs::create_directories(paths.applications / "Karabiner-Elements.app");
    writeTextFile(config, R"({"profiles":[{"name":"Mine","selected":true}]})");
    const ProcessResult result = run({"--import-caps-entry-key"});
    EXPECT_EQ(result.terminationStatus, 0) << result.standardError;
    EXPECT_EQ(result.standardError, "");
    const std::string firstLine = "已导入 Caps 入口键：Caps Lock 会变成 Control + Option。\n";
    ASSERT_TRUE(result.standardOutput.starts_with(firstLine)) << result.standardOutput;
    const std::string second = result.standardOutput.substr(firstLine.size());
    const std::string prefix = "原 Karabiner 配置备份：";
    ASSERT_TRUE(second.starts_with(prefix) && second.ends_with("\n")) << second;
    // The final 1 drops the trailing newline. The ASSERT above must stay first, since without the
    // prefix and newline these offsets would cut the wrong text or run past the end.
    const fs::path copy = second.substr(prefix.size(), second.size() - prefix.size() - 1);
    EXPECT_EQ(copy.filename(), "karabiner.json");
    EXPECT_TRUE(copy.parent_path().filename().string().starts_with("karabiner-caps-entry-key-"));
    EXPECT_EQ(copy.parent_path().parent_path(),
              paths.applicationSupport / "nuvek-hotkeys" / "backups");
    EXPECT_EQ(readTextFile(copy), R"({"profiles":[{"name":"Mine","selected":true}]})");
    const auto written = nlohmann::json::parse(readTextFile(config));
    EXPECT_EQ(written["profiles"][0]["complex_modifications"]["rules"][0],
              KemoConfigImporter::entryKeyRule());

    // The same home is used again, so this overwrites the configuration imported above. The failed
    // import must leave these four bytes alone.
    writeTextFile(config, "{,}");
    const ProcessResult unreadable = run({"--import-caps-entry-key"});
    EXPECT_EQ(unreadable.terminationStatus, 44);
    EXPECT_TRUE(unreadable.standardError.starts_with("Karabiner 配置文件读不出来。"));
    EXPECT_EQ(readTextFile(config), "{,}");
}

}  // namespace
}  // namespace nuvek::test
