// The property-list steps of the Bob and AltTab batches as Debian's python3 runs them on
// temporary files, AltTab's version gate in zsh, and CleanShot X's JSON values.

#include <gtest/gtest.h>

#include "platform/PlistCodec.h"
#include "platform/linux/PosixProcessRunner.h"
#include "plugins/OptimizationBatchCatalogue.h"
#include "support/RealParts.h"
#include "support/TemporaryFolder.h"

namespace nuvek::test {
namespace {

namespace fs = std::filesystem;
using Dictionary = PlistValue::Dictionary;

// Cuts Python programs and shell fragments out of the catalogue's batch texts and runs them with
// the real interpreters on temporary files. The cutting relies on literal markers in those texts,
// so rewording a batch can break a test here without changing its behaviour. Tests seed a property
// list, run a step, then compare exit status, output and the parsed or raw file. Batches are
// picked by position: 2 is CleanShot X, 3 is Bob and 4 is AltTab, so reordering the catalogue
// breaks them too.
constexpr const char* kPython = "/usr/bin/python3";

// The catalogue is built once and kept for the whole run, which is what makes returning a
// reference into it valid.
const std::string& batchText(std::size_t index) {
    static const auto items = optimizationBatchCatalogue(ScriptProfile::linuxDesktop, "/x");
    return items[index].commands[0];
}

// The here-document the batch hands to python3.
std::string pythonProgram(std::size_t index) {
    const std::string& text = batchText(index);
    const std::string open = "<<'PY'";
    // Starts after the line that holds the marker and ends with the newline before the closing PY.
    // For "<<'PY'\nx=1\nPY\n" the start is 7 and the end marker is at 10, so the length is 10 + 1
    // - 7 = 4, giving "x=1\n". The quoted marker stops the shell from expanding anything inside,
    // so this text is exactly what python3 receives.
    const std::size_t start = text.find('\n', text.find(open)) + 1;
    return text.substr(start, text.find("\nPY\n", start) + 1 - start);
}

ProcessResult run(const std::string& executable, std::vector<std::string> arguments,
                  std::map<std::string, std::string> environment = {}) {
    ProcessRequest request;
    request.executable = executable;
    request.arguments = std::move(arguments);
    // Error text joins the output, so the exact comparisons below also catch a stray message or a
    // Python traceback.
    request.errorIntoOutput = true;
    request.extraEnvironment = std::move(environment);
    auto result = PosixProcessRunner().run(request, 60);
    // The error is read only when the check fails, as the message part is evaluated just then. A
    // run that could not start gives an empty result after the failure is recorded.
    EXPECT_TRUE(result) << result.error().description;
    return result ? *result : ProcessResult{};
}

class OptimizationPlistProgramsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!fs::exists(kPython)) NUVEK_SKIP_WITHOUT_REAL_PART("no " << kPython);
    }

    // The program is saved to a file first, and the property list's path is its one argument.
    // step.py is overwritten on each call, so one test can run several steps.
    ProcessResult runProgram(std::size_t index, const fs::path& plist) {
        const fs::path program = folder.path() / "step.py";
        writeTextFile(program, pythonProgram(index));
        return run(kPython, {program.string(), plist.string()});
    }

    static Dictionary readPlist(const fs::path& path) {
        const auto value = parsePropertyList(readTextFile(path));
        EXPECT_TRUE(value) << path;
        // Both checks let the test go on, so the pointer is guarded and an unreadable file yields
        // an empty dictionary. The result is a copy because the pointer leads into the local
        // value.
        const Dictionary* dictionary = value ? value->as<Dictionary>() : nullptr;
        EXPECT_TRUE(dictionary) << path;
        return dictionary ? *dictionary : Dictionary{};
    }

    // Writes XML, while the steps write the binary form. The seeded tests therefore cover reading
    // one format and saving the other.
    static void writePlist(const fs::path& path, const Dictionary& dictionary) {
        writeTextFile(path, xmlPropertyList(PlistValue(dictionary)));
    }

    TemporaryFolder folder;
};

// The shape of one Bob shortcut. The numbers are spelled as 64-bit integers so that they are
// stored as integers and compare equal to what is parsed back.
Dictionary bobShortcut(std::string key, std::int64_t modifiers) {
    return {{"doubledModifiers", PlistValue(std::int64_t{0})},
            {"key", PlistValue(std::move(key))},
            {"modifiers", PlistValue(modifiers)}};
}

TEST_F(OptimizationPlistProgramsTest, BobStartsAMissingFileInAMissingFolder) {
    // Neither folder exists yet, so the step has to create them before it can write.
    const fs::path plist =
        folder.path() / "Containers" / "Preferences" / "com.hezongyidev.Bob.plist";
    const ProcessResult result = runProgram(3, plist);
    ASSERT_EQ(result.terminationStatus, 0) << result.standardOutput;
    EXPECT_EQ(result.standardOutput, "已写入 Bob 快捷键配置：" + plist.string() + "\n");
    const std::string bytes = readTextFile(plist);
    EXPECT_TRUE(bytes.starts_with("bplist00"));
    // Compares the whole dictionary, so an extra key fails as well as a missing one.
    EXPECT_EQ(readPlist(plist),
              (Dictionary{
                  {"shortcut_key_selectionTranslate", PlistValue(bobShortcut("h", 6144))},
                  {"shortcut_key_snipTranslate", PlistValue(bobShortcut("a", 6400))},
                  {"shortcut_key_snipImageTranslate", PlistValue(bobShortcut("s", 6400))},
              }));
}

TEST_F(OptimizationPlistProgramsTest, BobKeepsOtherKeysAndRefusesABrokenFile) {
    const fs::path plist = folder.path() / "bob.plist";
    // The second entry has the right key but the wrong kind of value. Bob's step replaces it,
    // unlike AltTab's, which refuses such a value.
    writePlist(plist, {{"other", PlistValue("mine")},
                       {"shortcut_key_snipTranslate", PlistValue(std::int64_t{3})}});
    ASSERT_EQ(runProgram(3, plist).terminationStatus, 0);
    const Dictionary written = readPlist(plist);
    // Four entries: the foreign key plus three shortcuts, one of which took the place of the
    // seeded 3.
    EXPECT_EQ(written.size(), 4u);
    EXPECT_EQ(written.at("other"), PlistValue("mine"));
    EXPECT_EQ(written.at("shortcut_key_snipTranslate"), PlistValue(bobShortcut("a", 6400)));
    // No temporary file may stay behind beside the property list.
    EXPECT_FALSE(fs::exists(plist.string() + ".tmp"));

    // Content that cannot be parsed has to end in an error with the file left as it was, not be
    // replaced by a fresh list.
    writeTextFile(plist, "not a property list");
    EXPECT_NE(runProgram(3, plist).terminationStatus, 0);
    EXPECT_EQ(readTextFile(plist), "not a property list");
}

TEST_F(OptimizationPlistProgramsTest, AltTabSetsItsFourTextsAndKeepsTheRest) {
    const fs::path plist = folder.path() / "alttab.plist";
    writePlist(plist, {{"holdShortcut", PlistValue("⌥")}, {"appearance", PlistValue(true)}});
    const ProcessResult result = runProgram(4, plist);
    ASSERT_EQ(result.terminationStatus, 0) << result.standardOutput;
    EXPECT_EQ(result.standardOutput, "已写入 AltTab 快捷键配置：" + plist.string() + "\n");
    EXPECT_TRUE(readTextFile(plist).starts_with("bplist00"));
    // Five entries: one text replaced, three added, and the boolean kept with its type.
    EXPECT_EQ(readPlist(plist), (Dictionary{{"holdShortcut", PlistValue("⌘")},
                                            {"nextWindowShortcut", PlistValue("⇥")},
                                            {"nextWindowShortcut2", PlistValue("")},
                                            {"nextWindowShortcut3", PlistValue("")},
                                            {"appearance", PlistValue(true)}}));
}

TEST_F(OptimizationPlistProgramsTest, AltTabRefusesAValueThatIsNotTextAndChangesNothing) {
    const fs::path plist = folder.path() / "alttab.plist";
    // The later key is checked only after the earlier ones passed; none is set.
    writePlist(plist, {{"holdShortcut", PlistValue("⌥")},
                       {"nextWindowShortcut2", PlistValue(std::int64_t{48})}});
    // Raw bytes are compared rather than parsed values. A save would have turned the XML into
    // binary, so even a rewrite with equal content would be noticed.
    const std::string before = readTextFile(plist);
    const ProcessResult result = runProgram(4, plist);
    // The step's own status for a refusal, which tells it apart from a Python error; the message
    // names the offending key.
    EXPECT_EQ(result.terminationStatus, 46);
    EXPECT_EQ(result.standardOutput,
              "当前 AltTab 快捷键配置不是字符串格式，已停止导入：nextWindowShortcut2\n");
    EXPECT_EQ(readTextFile(plist), before);
}

TEST_F(OptimizationPlistProgramsTest, TheWholeAltTabBatchBacksUpBeforeItRefuses) {
    if (!fs::exists("/bin/zsh")) NUVEK_SKIP_WITHOUT_REAL_PART("no /bin/zsh");
    // The batch pointed at a sandboxed application folder and home.
    std::string text = batchText(4);
    const fs::path app = folder.path() / "Applications" / "AltTab.app";
    // An empty folder is enough to count as installed. It offers no version to read, and the
    // version gate lets an empty version pass.
    fs::create_directories(app);
    const std::string from = "\"/Applications/AltTab.app\"";
    // The search text includes the double quotes, so the whole shell word is swapped for a
    // single-quoted path. If the batch no longer held it, replace would throw instead of letting
    // the real path be used.
    text.replace(text.find(from), from.size(), "'" + app.string() + "'");
    const fs::path home = folder.path() / "home";
    const fs::path plist = home / "Library" / "Preferences" / "com.lwouis.alt-tab-macos.plist";
    // An integer where text is expected, so that the Python step refuses after the backup was
    // made.
    writePlist(plist, {{"holdShortcut", PlistValue(std::int64_t{1})}});
    const std::string before = readTextFile(plist);

    const ProcessResult result =
        run("/bin/zsh", {"-c", "set -e\n" + text}, {{"HOME", home.string()}});
    EXPECT_EQ(result.terminationStatus, 46) << result.standardOutput;
    EXPECT_EQ(readTextFile(plist), before);
    std::vector<std::string> copies;
    // Everything beside the property list counts as a copy, so a leftover temporary file would
    // also break the expected count of one.
    for (const auto& entry : fs::directory_iterator(plist.parent_path())) {
        if (entry.path() != plist) copies.push_back(entry.path().filename().string());
    }
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_TRUE(copies[0].starts_with("com.lwouis.alt-tab-macos.plist.nuvek-backup-")) << copies[0];
    EXPECT_EQ(readTextFile(plist.parent_path() / copies[0]), before);

    // A readable, string-valued file goes through, and says so.
    writePlist(plist, {{"holdShortcut", PlistValue("⌥")}});
    const ProcessResult done =
        run("/bin/zsh", {"-c", "set -e\n" + text}, {{"HOME", home.string()}});
    EXPECT_EQ(done.terminationStatus, 0) << done.standardOutput;
    // Only the ending is compared, because the steps before it print lines of their own.
    EXPECT_TRUE(done.standardOutput.ends_with(
        "已导入 AltTab 快捷键规则。若设置窗口未立即刷新，请重启 AltTab。\n"));
    EXPECT_EQ(readPlist(plist).at("holdShortcut"), PlistValue("⌘"));
}

TEST_F(OptimizationPlistProgramsTest, AltTabVersionGate) {
    if (!fs::exists("/bin/zsh")) NUVEK_SKIP_WITHOUT_REAL_PART("no /bin/zsh");
    const std::string& text = batchText(4);
    const std::size_t start = text.find("ALTTAB_MAJOR=");
    // Takes the text from the assignment through "esac" and its newline, 5 characters, so the gate
    // runs without the rest of the batch.
    const std::string gate = text.substr(start, text.find("esac\n", start) + 5 - start);
    // The part before the first dot decides, and 10 or more is refused. "010.1" counts as 10 and
    // "0009" as 9, so leading zeros do not matter; "6.10" passes because its 10 comes after the
    // dot. The 24-digit number would not fit a 64-bit integer and must still be refused. Versions
    // whose first part is empty or not all digits pass.
    const struct {
        std::string version;
        bool refused;
    } cases[] = {
        {"10.0", true},  {"12", true},    {"010.1", true}, {"123456789012345678901234.0", true},
        {"9.9", false},  {"beta", false}, {"", false},     {"7a.1", false},
        {"0009", false}, {".10", false},  {"6.10", false}, {"-10", false},
    };
    for (const auto& c : cases) {
        // The version comes in through the environment in place of the batch's own lookup. The
        // added echo is reached only when the gate does not exit.
        const ProcessResult result = run("/bin/zsh", {"-c", "set -e\n" + gate + "echo 通过"},
                                         {{"ALTTAB_VERSION", c.version}});
        if (c.refused) {
            EXPECT_EQ(result.terminationStatus, 46) << c.version;
            EXPECT_EQ(result.standardOutput,
                      "当前 AltTab 版本可能使用新版快捷键存储格式，已停止导入，避免写坏配置。\n");
        } else {
            EXPECT_EQ(result.terminationStatus, 0) << c.version << result.standardOutput;
            EXPECT_EQ(result.standardOutput, "通过\n") << c.version;
        }
    }
}

TEST(OptimizationCleanShotValuesTest, TheFiveJsonTextsAndTheirBytes) {
    const std::string& text = batchText(2);
    // Compared as text, so the order of keys inside each JSON value counts: the third one has its
    // modifiers first.
    const std::vector<std::pair<std::string, std::string>> expected{
        {"LAVAtakeAreaCopy", R"({"carbonKey":18,"carbonModifiers":6144})"},
        {"LAVAtakeAreaAnnotate", R"({"carbonKey":18,"carbonModifiers":6400})"},
        {"LAVAscrollingCapture", R"({"carbonModifiers":6144,"carbonKey":19})"},
        {"LAVArecordVideo", R"({"carbonKey":21,"carbonModifiers":6144})"},
        {"LAVApinLastScreenshot", R"({"carbonKey":17,"carbonModifiers":6400})"},
    };
    std::vector<std::pair<std::string, std::string>> written;
    // The leading newline and trailing space match calls at the start of a line, not a mention of
    // the name elsewhere.
    const std::string call = "\ncleanshot_write ";
    for (std::size_t at = text.find(call); at != std::string::npos; at = text.find(call, at + 1)) {
        // Splits one call into key and JSON. In "\ncleanshot_write K '{}'\n" the key starts at 17,
        // the space is at 18 and the closing quote at 22; skipping the space and the opening quote
        // leaves 22 - 18 - 2 = 2 characters, "{}".
        const std::size_t key = at + call.size();
        const std::size_t space = text.find(" '", key);
        const std::size_t end = text.find("'\n", space);
        written.emplace_back(text.substr(key, space - key),
                             text.substr(space + 2, end - space - 2));
    }
    EXPECT_EQ(written, expected);

    // The texts have been compared by now; without these two tools just the byte check is left
    // out.
    if (!fs::exists("/usr/bin/xxd") || !fs::exists("/usr/bin/printf")) return;
    // The hex the batch hands to `defaults write -data`, decoded: the JSON's own bytes.
    for (const auto& [key, document] : expected) {
        // The JSON travels as the argument $1, with "sh" filling $0, so its quotes need no
        // escaping. The width of 256 keeps the hex of these short texts on one line.
        const ProcessResult hex = run("/bin/sh", {"-c",
                                                  "/usr/bin/printf \"%s\" \"$1\" | "
                                                  "/usr/bin/xxd -p -c 256",
                                                  "sh", document});
        ASSERT_EQ(hex.terminationStatus, 0);
        // Two digits for each byte plus the final newline: the first text has 39 bytes, so 79
        // characters.
        ASSERT_EQ(hex.standardOutput.size(), document.size() * 2 + 1) << hex.standardOutput;
        std::string bytes;
        // The bound leaves out the newline: with 79 characters the last pair starts at 76. Each
        // pair is read in base 16, so "7b" becomes 123, the opening brace.
        for (std::size_t i = 0; i + 1 < hex.standardOutput.size(); i += 2) {
            bytes += static_cast<char>(std::stoi(hex.standardOutput.substr(i, 2), nullptr, 16));
        }
        EXPECT_EQ(bytes, document) << key;
    }
}

}  // namespace
}  // namespace nuvek::test
