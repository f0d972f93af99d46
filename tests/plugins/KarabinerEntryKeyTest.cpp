// The entry-key rule in Karabiner-Elements' configuration: odd but valid files come out as the
// expected trees with every other member kept, unreadable ones stay byte for byte, and
// karabiner_cli is asked to reselect the profile by argv only, within its time limit.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include "platform/linux/PosixProcessRunner.h"
#include "plugins/KemoConfigImporter.h"
#include "support/TemporaryFolder.h"

namespace nuvek::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// "@E" in an expected tree stands for the entry-key rule, "@P" for the default profile holding
// only it.
json expand(json tree) {
    // The tree is taken by value, so the caller's copy keeps its placeholders. A placeholder
    // counts only when it is the whole string, and what replaces it is returned as it is, without
    // a further pass.
    if (tree.is_string() && tree == "@E") return KemoConfigImporter::entryKeyRule();
    if (tree.is_string() && tree == "@P") {
        json profile = KemoConfigImporter::defaultKarabinerProfile();
        profile["complex_modifications"]["rules"] =
            json::array({KemoConfigImporter::entryKeyRule()});
        return profile;
    }
    // Covers arrays and objects alike: iterating a JSON object visits its values, so keys are
    // never expanded. Other scalars fall through unchanged.
    if (tree.is_structured()) {
        for (auto& element : tree) element = expand(element);
    }
    return tree;
}

// Each test starts with an application folder in place, no configuration file and no
// karabiner_cli. A test adds or removes these to reach the state it needs. The request is built
// from paths, and paths from folder, so their declaration order matters.
class KarabinerEntryKeyTest : public ::testing::Test {
  protected:
    KarabinerEntryKeyTest() {
        // The importer takes this folder as the sign that Karabiner-Elements is installed. Without
        // it, importRule() would end in the missing-application error.
        fs::create_directories(request.karabinerAppURL);
        request.karabinerCLIURL = folder.path() / "bin" / "karabiner_cli";
        services.processes = std::make_shared<PosixProcessRunner>();
        // A fixed time makes the timestamp in the backup folder's name repeatable, so a test can
        // work out the full path of the copy beforehand.
        services.now = [] { return Clock::WallTime(std::chrono::seconds(1'800'000'000)); };
    }

    // The copy goes to a fixed folder, so a test that imports for several inputs removes that
    // folder between them; otherwise a copy from an earlier input could be taken for the current
    // one.
    KemoExpected<KarabinerImportResult> importRule() {
        return KemoConfigImporter::importKarabinerRule(request, services, folder.path() / "copy",
                                                       MissingKarabinerBehavior::fail);
    }

    // A karabiner_cli that logs each argv (one argument a line, runs separated by "--") and
    // then runs `body`.
    void installCli(const std::string& body) {
        const fs::path cli = request.karabinerCLIURL;
        // The arguments and the closing "--" are logged before the body runs, so even a tool that
        // fails or hangs leaves a trace of its call. The log is appended to, which lets one import
        // show several runs in order.
        writeTextFile(cli, "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\" >> '" + log().string() +
                               "'; done\necho -- >> '" + log().string() + "'\n" + body + "\n");
        ::chmod(cli.c_str(), 0755);
    }
    fs::path log() const { return folder.path() / "cli.log"; }
    // A missing log reads as empty text, so "the tool was never run" can be compared like any
    // other log.
    std::string logged() const { return fs::exists(log()) ? readTextFile(log()) : ""; }

    TemporaryFolder folder;
    Paths paths = folder.paths();
    KemoConfigImportRequest request = KemoConfigImportRequest::appDefault(
        paths, paths.applicationSupport / "nuvek-hotkeys", "s.json", "p.json", nullptr);
    KemoConfigImportServices services;
};

// The rule goes to the first profile whose "selected" is the Boolean true, or to the first profile
// if there is none: with A "true" as text and B and C true, only B changes. One non-object entry
// makes the whole profile list invalid, so it is replaced by the default profile, A included. Of
// the seven scattered rules, the four with a known entry-key description go, and the other three
// keep their order behind the new rule.
TEST_F(KarabinerEntryKeyTest, OddButValidFilesBecomeTheExpectedTrees) {
    const struct {
        const char* name;
        const char* input;
        const char* expected;
    } cases[] = {
        {"profiles missing", R"({"global":{"show_in_menu_bar":true}})",
         R"({"global":{"show_in_menu_bar":true},"profiles":["@P"]})"},
        {"profiles empty", R"({"profiles":[]})", R"({"profiles":["@P"]})"},
        {"profiles not a list", R"({"profiles":{"name":"x"}})", R"({"profiles":["@P"]})"},
        {"profiles holding a non-object", R"({"profiles":[{"name":"A"},3]})",
         R"({"profiles":["@P"]})"},
        {"none selected",
         R"({"profiles":[{"name":"A","devices":[1]},{"name":"B","complex_modifications":{"rules":[]}}]})",
         R"({"profiles":[{"name":"A","devices":[1],"complex_modifications":{"rules":["@E"]}},)"
         R"({"name":"B","complex_modifications":{"rules":[]}}]})"},
        {"two selected, selected not Boolean",
         R"({"profiles":[{"name":"A","selected":"true"},{"name":"B","selected":true},{"name":"C","selected":true}]})",
         R"({"profiles":[{"name":"A","selected":"true"},)"
         R"({"name":"B","selected":true,"complex_modifications":{"rules":["@E"]}},)"
         R"({"name":"C","selected":true}]})"},
        {"rules and modifications mistyped",
         R"({"profiles":[{"selected":true,"complex_modifications":{"rules":{"a":1},"parameters":{"x":0.5}}},)"
         R"({"complex_modifications":[1]}]})",
         R"({"profiles":[{"selected":true,"complex_modifications":{"rules":["@E"],"parameters":{"x":0.5}}},)"
         R"({"complex_modifications":[1]}]})"},
        {"old descriptions scattered",
         R"({"profiles":[{"selected":true,"complex_modifications":{"rules":[)"
         R"({"description":"Caps Lock → Control+Option"},{"description":"mine","manipulators":[]},)"
         R"({"description":"云杉入口键：Caps Lock -> Control+Option"},{"manipulators":[{"type":"basic"}]},)"
         R"({"description":"Caps Lock -> Control+Option"},{"description":7},)"
         R"({"description":"云杉入口键：Caps Lock → Control+Option","extra":1}]}}]})",
         R"({"profiles":[{"selected":true,"complex_modifications":{"rules":["@E",)"
         R"({"description":"mine","manipulators":[]},{"manipulators":[{"type":"basic"}]},{"description":7}]}}]})"},
        {"numbers, text and unknown members kept",
         R"({"zeta":{"big":18446744073709551615,"neg":-9223372036854775808,"odd":9007199254740993,)"
         R"("reals":[0.1,1e-7,1.5e300,-0.0],"flag":false,"none":null,"路径":"a/b\\c","é":"\u00e9"},)"
         R"("profiles":[{"selected":true,"fn_function_keys":[{"from":{"key_code":"f1"}}]}]})",
         R"({"zeta":{"big":18446744073709551615,"neg":-9223372036854775808,"odd":9007199254740993,)"
         R"("reals":[0.1,1e-7,1.5e300,-0.0],"flag":false,"none":null,"路径":"a/b\\c","é":"é"},)"
         R"("profiles":[{"selected":true,"fn_function_keys":[{"from":{"key_code":"f1"}}],)"
         R"("complex_modifications":{"rules":["@E"]}}]})"},
    };
    for (const auto& c : cases) {
        writeTextFile(request.karabinerConfigURL, c.input);
        auto result = importRule();
        ASSERT_TRUE(result) << c.name << ": " << result.error().description();
        EXPECT_EQ(result->message, "已导入 Caps 入口键：Caps Lock 会变成 Control + Option。");
        EXPECT_EQ(result->backupURL, folder.path() / "copy" / "karabiner.json");
        const std::string written = readTextFile(request.karabinerConfigURL);
        // Compared as parsed trees, so spacing and key order play no part here. The placeholders
        // are expanded after parsing, as they are plain strings in the JSON text.
        EXPECT_EQ(json::parse(written), expand(json::parse(c.expected))) << c.name;
        // Twice: still one entry-key rule, the same tree.
        ASSERT_TRUE(importRule());
        // This compares text, not trees, so the second import must also reproduce the same
        // formatting and key order.
        EXPECT_EQ(readTextFile(request.karabinerConfigURL), written) << c.name;
        fs::remove_all(folder.path() / "copy");
    }
    // Reads what the last row of the table left behind, so that row must stay last. The text
    // search adds to the tree comparison: the JSON library compares an integer with a real as
    // doubles, so 18446744073709551615 written as a real could still compare equal, while its
    // digits would differ.
    const std::string last = readTextFile(request.karabinerConfigURL);
    EXPECT_NE(last.find("18446744073709551615"), std::string::npos);
    EXPECT_NE(last.find("\"a/b\\\\c\""), std::string::npos);
    EXPECT_NE(last.find("\"路径\""), std::string::npos);
    // The input has "zeta" before "profiles", so this order can only come from the writer.
    EXPECT_LT(last.find("\"profiles\""), last.find("\"zeta\""));     // sorted keys
    EXPECT_NE(last.find("\n  \"profiles\": ["), std::string::npos);  // pretty-printed
}

TEST_F(KarabinerEntryKeyTest, UnreadableFilesStayByteForByte) {
    // Some of these are well-formed JSON with the wrong root: an array or a string is refused just
    // like a syntax error, because the configuration must be an object. The bytes 0xff and 0xfe
    // never occur in valid UTF-8.
    const std::string cases[] = {
        "{\"profiles\":[] /* mine */}",
        "{\"profiles\":[],}",
        "[{\"profiles\":[]}]",
        "",
        "{\"name\":\"\xff\xfe\"}",
        "{\"profiles\":[{\"name\":\"A\"",
        "\"text\"",
    };
    for (const std::string& content : cases) {
        writeTextFile(request.karabinerConfigURL, content);
        auto result = importRule();
        ASSERT_FALSE(result) << content;
        const fs::path copy = folder.path() / "copy" / "karabiner.json";
        // The expected error carries the path of the copy, so the copy has to be made before the
        // content is parsed and refused.
        EXPECT_EQ(result.error(), KemoConfigImportError::unreadableKarabinerConfig(copy));
        EXPECT_EQ(readTextFile(request.karabinerConfigURL), content);
        EXPECT_EQ(readTextFile(copy), content);
        fs::remove_all(folder.path() / "copy");
    }
}

TEST_F(KarabinerEntryKeyTest, WithoutAFileTheDefaultConfigurationIsWrittenAndNothingCopied) {
    // No file exists yet, so there is nothing to back up. This import creates the file that the
    // headless import below then finds and has to copy.
    auto result = importRule();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->backupURL, std::nullopt);
    EXPECT_FALSE(fs::exists(folder.path() / "copy"));
    EXPECT_EQ(json::parse(readTextFile(request.karabinerConfigURL)),
              expand(json::parse(R"({"global":{"show_in_menu_bar":false},"profiles":["@P"]})")));

    auto headless = KemoConfigImporter::importCapsEntryKeyRule(request, services);
    ASSERT_TRUE(headless);
    // Unlike importRule(), this entry point is given no copy folder and derives one from the
    // application support folder and the clock. The fixed clock makes both sides agree on the
    // name.
    const fs::path copy =
        request.applicationSupportURL / "backups" /
        ("karabiner-caps-entry-key-" + KemoConfigImporter::backupTimestamp(services.now())) /
        "karabiner.json";
    EXPECT_EQ(headless->backupURL, copy);
    EXPECT_TRUE(fs::exists(copy));

    // With the application folder gone, the same state gives two outcomes: the headless import
    // fails, while the skip behaviour succeeds and says so in its message.
    fs::remove_all(request.karabinerAppURL);
    auto missing = KemoConfigImporter::importCapsEntryKeyRule(request, services);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error(), KemoConfigImportError::missingKarabinerElements());
    auto skipped = KemoConfigImporter::importKarabinerRule(request, services, folder.path() / "c",
                                                           MissingKarabinerBehavior::skip);
    ASSERT_TRUE(skipped);
    EXPECT_EQ(skipped->message, "未检测到 Karabiner-Elements，已跳过入口键规则导入。");
}

// The import asks the tool for the current profile name and passes that name back to select it. A
// non-zero exit, blank output or a timeout gives no usable name, so the second call is left out,
// yet the import still succeeds. In the flooding case 3,000,000 bytes go to stderr and 200,000
// spaces to stdout before the name: both pipes must be drained, the spaces trimmed, and the quotes
// and $HOME must arrive literally.
TEST_F(KarabinerEntryKeyTest, KarabinerCliReselectsTheProfileOrHasNoEffect) {
    const struct {
        const char* name;
        std::string body;
        std::string log;
    } cases[] = {
        {"answers", "printf 'Default profile\\n'",
         "--show-current-profile-name\n--\n--select-profile\nDefault profile\n--\n"},
        {"fails", "echo 'Default profile'; exit 1", "--show-current-profile-name\n--\n"},
        {"prints nothing", "printf '  \\n'", "--show-current-profile-name\n--\n"},
        {"floods both pipes",
         "head -c 3000000 /dev/zero | tr '\\0' 'x' >&2; printf '%*s' 200000 '' ; "
         "printf \"我的 'profile' \\$HOME\\n\"",
         "--show-current-profile-name\n--\n--select-profile\n我的 'profile' $HOME\n--\n"},
        {"hangs", "exec sleep 30", "--show-current-profile-name\n--\n"},
    };
    for (const auto& c : cases) {
        // The script only appends, so lines from the previous case would otherwise be counted in
        // this one.
        fs::remove(log());
        installCli(c.body);
        // Only the hanging tool waits for its limit; the others have the real one.
        services.karabinerCLITimeLimitSeconds = std::string_view(c.name) == "hangs" ? 0.5 : 10;
        const auto started = std::chrono::steady_clock::now();
        auto result = importRule();
        ASSERT_TRUE(result) << c.name;
        // The bound lies between the 10 second limit and the 30 second sleep, so an import that
        // waits for the hanging tool to finish by itself fails here.
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(15)) << c.name;
        EXPECT_EQ(logged(), c.log) << c.name;
    }
    ::chmod(request.karabinerCLIURL.c_str(), 0644);
    // The tool has just lost its execute bit. It still exists but cannot be started, so the import
    // must succeed with nothing logged.
    fs::remove(log());
    ASSERT_TRUE(importRule());
    EXPECT_EQ(logged(), "");
}

}  // namespace
}  // namespace nuvek::test
