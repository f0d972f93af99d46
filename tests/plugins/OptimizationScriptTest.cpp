// The batch catalogue and the script around it: the macOS text byte for byte, the Linux text as
// exactly the substitution table applied to it, and the status line the runner makes of a run.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <unordered_set>

#include "AppModel.h"
#include "plugins/OptimizationBatchCatalogue.h"
#include "plugins/OptimizationBatchIDs.h"
#include "plugins/OptimizationScript.h"

namespace nuvek::test {
namespace {

// Covers three stages that build on each other: the batch catalogue of a profile, the zsh script
// joined from chosen batches, and the one line shown for a finished run. This helper supplies the
// reference catalogue with a fixed program path, and the exact-text tests put the expected script
// together from kHeader, the batch sections and kFooter. The Linux script is compared with the
// converted macOS script, so it has no full expected text of its own. The last tests clean up a
// run's output and turn it, with the batch ids and the exit status, into the status line.
std::vector<OptimizationBatchItem> macOS(std::optional<std::string> path = "/opt/nuvek/bin/nh") {
    return optimizationBatchCatalogue(ScriptProfile::macOSReference, path);
}

// Binary mode keeps the bytes as they are for the exact comparison. A file that cannot be opened
// gives an empty string, so the caller's comparison fails instead of the test crashing.
std::string fixture(const std::string& name) {
    std::ifstream in(std::string(NUVEK_PLUGINS_FIXTURES) + "/" + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(OptimizationBatchCatalogueTest, SixFixedBatchesInOrder) {
    const auto items = macOS();
    ASSERT_EQ(items.size(), 6u);
    // Each row holds id, title, category and image name. The order counts, because the same index
    // is used for the catalogue and for kOptimizationBatchIDs.
    const std::vector<std::array<std::string, 4>> expected{
        {"trackpad-settings", "触控板调取", "触控板", "hand.tap.fill"},
        {"caps-lock-entry-key", "导入 Caps Lock 入口键规则", "规则导入", "capslock.fill"},
        {"cleanshot-shortcuts", "CleanShot X 快捷键", "规则导入", "camera.viewfinder"},
        {"bob-shortcuts", "Bob 快捷键", "规则导入", "text.bubble.fill"},
        {"alttab-shortcuts", "AltTab 快捷键", "规则导入", "rectangle.stack.fill"},
        {"globe-key-no-action", "地球键不动作", "键盘", "keyboard.fill"},
    };
    for (std::size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ((std::array<std::string, 4>{items[i].id, items[i].title, items[i].category,
                                              items[i].systemImage}),
                  expected[i]);
        EXPECT_EQ(items[i].id, kOptimizationBatchIDs[i]);
        // Titles stand unquoted after "# ": a line feed would end the comment.
        EXPECT_EQ(items[i].title.find('\n'), std::string::npos) << items[i].id;
    }
    EXPECT_EQ(
        items[1].detail,
        "需要先自行安装并授权 Karabiner-Elements；本 App 只写入 Caps Lock -> Control + Option "
        "规则。");
    EXPECT_EQ(items[5].commands.size(), 3u);

    // The program's list: the Linux profile, built once.
    EXPECT_EQ(&AppModel::defaultOptimizationItems(), &AppModel::defaultOptimizationItems());
    EXPECT_EQ(AppModel::defaultOptimizationItemCount(), 6u);
    // The first batch does not contain the program path, so the placeholder "x" gives the same
    // commands as the path the app uses.
    EXPECT_EQ(AppModel::defaultOptimizationItems()[0].commands,
              optimizationBatchCatalogue(ScriptProfile::linuxDesktop, "x")[0].commands);
}

TEST(OptimizationBatchCatalogueTest, EqualBatchesHashAlikeAndEveryFieldCounts) {
    const auto items = macOS();
    std::unordered_set<OptimizationBatchItem> set(items.begin(), items.end());
    // Built by a separate call, so the set stays at six only if equal items have equal hashes and
    // compare equal.
    set.insert(macOS()[3]);
    EXPECT_EQ(set.size(), 6u);
    OptimizationBatchItem swapped = items[5];
    // Swapping two commands keeps the same strings in another order, so both equality and the hash
    // must depend on the order. Unequal values may share a hash in general; the check holds for
    // these two fixed values.
    std::swap(swapped.commands[0], swapped.commands[1]);
    EXPECT_NE(swapped, items[5]);
    EXPECT_NE(std::hash<OptimizationBatchItem>{}(swapped),
              std::hash<OptimizationBatchItem>{}(items[5]));
}

TEST(OptimizationBatchCatalogueTest, TheCapsLockCommandQuotesThePath) {
    // The part after the assignment is the same for every path. It refers to the variable in
    // double quotes, so a path with spaces stays one word, and it exits with 44 when the program
    // is not executable.
    const std::string check =
        "\n\nif [ ! -x \"$NUVEK_APP_CLI\" ]; then\n"
        "  echo \"没有找到云杉 工坊 App 执行文件，请从 App 内重新运行导入。\"\n"
        "  exit 44\n"
        "fi\n\n"
        "\"$NUVEK_APP_CLI\" --import-caps-entry-key";
    // The path stands in single quotes, where zsh leaves spaces, $( ) and backticks as plain text.
    // A quote in the path closes the string, adds an escaped quote and opens it again, so o'neil
    // becomes o'\''neil. Without a path the command uses the program inside the installed app
    // bundle.
    const struct {
        std::optional<std::string> path;
        std::string assignment;
    } cases[] = {
        {"/opt/nuvek/bin/nuvek-hotkeys", "NUVEK_APP_CLI='/opt/nuvek/bin/nuvek-hotkeys'"},
        {"/home/o'neil/My App/nh", "NUVEK_APP_CLI='/home/o'\\''neil/My App/nh'"},
        {"/tmp/$(rm -rf ~)`x`", "NUVEK_APP_CLI='/tmp/$(rm -rf ~)`x`'"},
        {std::nullopt, "NUVEK_APP_CLI='/Applications/云杉工坊.app/Contents/MacOS/nuvek-hotkeys'"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(capsLockEntryKeyDeploymentCommand(c.path), c.assignment + check);
        // The command is the same in both profiles: the Linux conversion must leave this batch
        // alone.
        for (auto profile : {ScriptProfile::macOSReference, ScriptProfile::linuxDesktop}) {
            EXPECT_EQ(optimizationBatchCatalogue(profile, c.path)[1].commands,
                      std::vector<std::string>{c.assignment + check});
        }
    }
}

// Because of set -e the first failing command ends the script with its own status, which is the
// status the runner reports. The two banner lines and the title printed by run_step are part of
// the output from which a failure's status line is made.
constexpr std::string_view kHeader =
    "#!/bin/zsh\n"
    "set -e\n"
    "\n"
    "echo \"云杉 工坊 · 插件中心装机插件\"\n"
    "echo \"开始执行 Mac 装机插件...\"\n"
    "echo\n"
    "\n"
    "run_step() {\n"
    "  echo \"▶ $1\"\n"
    "}\n";

// Reached only when no step has failed, since set -e would have ended the script earlier.
constexpr std::string_view kFooter =
    "echo\n"
    "echo \"装机插件完成。部分设置可能需要重新打开 App 或重启 Mac 后完全生效。\"\n";

TEST(OptimizationScriptTest, MacOSProfileByteForByte) {
    const auto items = macOS();
    // A section is the title as a comment, the run_step call, then the commands one per line. If
    // the settings address cannot be opened, the second open starts the settings app by its bundle
    // id.
    const std::string trackpad =
        "# 触控板调取\n"
        "run_step '触控板调取'\n"
        "open \"x-apple.systempreferences:com.apple.Trackpad-Settings.extension\" >/dev/null "
        "2>&1 || open -b com.apple.systempreferences\n";
    // The || true is needed under set -e: killall fails when no such process runs, and that would
    // end the script before the settings page opens.
    const std::string globe =
        "# 地球键不动作\n"
        "run_step '地球键不动作'\n"
        "defaults write com.apple.HIToolbox AppleFnUsageType -int 0\n"
        "killall cfprefsd >/dev/null 2>&1 || true\n"
        "open \"x-apple.systempreferences:com.apple.Keyboard-Settings.extension\" >/dev/null "
        "2>&1 || open -b com.apple.systempreferences\n";
    // In zsh, read takes the text after the question mark as its prompt. It comes after the footer
    // and only when the second argument is true.
    const std::string prompt = "read -r \"?按 Return 退出...\"\n";

    EXPECT_EQ(makeOptimizationScript({items[0]}, false),
              std::string(kHeader) + trackpad + std::string(kFooter));
    // One blank line stands between two sections, and none before the footer.
    EXPECT_EQ(makeOptimizationScript({items[0], items[5]}, true),
              std::string(kHeader) + trackpad + "\n" + globe + std::string(kFooter) + prompt);
    // No batches still give a complete script, with the footer straight after the header.
    EXPECT_EQ(makeOptimizationScript({}, false), std::string(kHeader) + std::string(kFooter));

    // A title with a quote: the comment as it is, the argument quoted.
    OptimizationBatchItem quoted{"x", "Tom's 批处理", "", "", "", {"true", "echo \"two\nlines\""}};
    // The second command contains a line feed and is written unchanged, so a command may span
    // several lines.
    EXPECT_EQ(makeOptimizationScript({quoted}, false),
              std::string(kHeader) +
                  "# Tom's 批处理\nrun_step 'Tom'\\''s 批处理'\ntrue\necho \"two\nlines\"\n" +
                  std::string(kFooter));

    // All six, with a path holding a quote: the reference file, reviewed line by line.
    const std::string all = makeOptimizationScript(
        macOS("/Users/o'neil/云杉工坊.app/Contents/MacOS/nuvek-hotkeys"), true);
    EXPECT_EQ(all, fixture("optimization-all-macos.zsh"));
    // Saves the text actually made in the working directory for a diff against the fixture.
    // HasFailure also counts the earlier checks of this test, so the file can appear although this
    // last comparison held.
    if (HasFailure()) std::ofstream("optimization-all-macos.actual.zsh", std::ios::binary) << all;
}

TEST(OptimizationScriptTest, LinuxProfileIsTheSubstitutionTableApplied) {
    const std::string path = "/opt/nuvek/bin/nh";
    const auto mac = optimizationBatchCatalogue(ScriptProfile::macOSReference, path);
    const auto lin = optimizationBatchCatalogue(ScriptProfile::linuxDesktop, path);
    for (bool wait : {false, true}) {
        // Converting the finished macOS script must give the same text as building a script from
        // the Linux catalogue, with or without the prompt. The table may therefore not alter the
        // header, the footer or the prompt in a way the builder does not.
        EXPECT_EQ(makeOptimizationScript(lin, wait),
                  applyOptimizationLinuxSubstitutions(makeOptimizationScript(mac, wait)));
    }
    // Only the two settings batches change, and no macOS `open` is left in them.
    for (std::size_t i = 0; i < mac.size(); ++i) {
        // Comparing the result of != with this flag checks both directions: batches 0 and 5 must
        // differ between the profiles and the other four must not.
        const bool settings = i == 0 || i == 5;
        EXPECT_EQ(mac[i].commands != lin[i].commands, settings) << mac[i].id;
        EXPECT_EQ(mac[i].title, lin[i].title);
        for (const auto& command : lin[i].commands) {
            // Three searches, because the word can stand in three places. The replacement xdg-open
            // passes them all, since its "open" follows a hyphen and not a space or the start of
            // the command.
            EXPECT_EQ(command.find("open -b"), std::string::npos);
            EXPECT_EQ(command.find(" open "), std::string::npos);
            EXPECT_FALSE(command.starts_with("open ")) << command;
        }
    }
    // The closing false makes the group fail after the message is printed, so set -e ends the run
    // with status 1 instead of reporting success.
    EXPECT_EQ(
        lin[0].commands[0],
        "xdg-open \"x-apple.systempreferences:com.apple.Trackpad-Settings.extension\" "
        ">/dev/null 2>&1 || { echo \"这台电脑没有 macOS 系统设置，请手动打开对应的设置页。\"; "
        "false; }");
}

TEST(OptimizationScriptTest, OutputIsTrimmedUtf8OrNothing) {
    // White space goes from both ends, including the two spaces before the first mark, while the
    // line feed inside stays.
    EXPECT_EQ(optimizationRunOutput("\n  ▶ 触控板调取\n完成 \n\n"), "▶ 触控板调取\n完成");
    // The byte FF cannot occur in UTF-8, and one bad byte discards the whole output, the readable
    // "ok" included.
    EXPECT_EQ(optimizationRunOutput("ok\xff\n"), "");
    EXPECT_EQ(optimizationRunOutput(""), "");
}

TEST(OptimizationScriptTest, StatusLineOfARun) {
    // Ends in a blank line, which the rows below use to show that blank lines are skipped when the
    // last two lines are picked.
    const std::string banner = "云杉 工坊 · 插件中心装机插件\n开始执行 Mac 装机插件...\n\n";
    const std::string advice =
        "如果这台电脑装过旧版本，请先完全卸载旧环境，重新安装最新版，并重新开启辅助功能权限后再导入"
        "。";
    using Ids = std::set<std::string>;
    // Success looks at the ids alone: bob-shortcuts with alttab-shortcuts gives Bob's line, and an
    // unknown or empty set gives the general one. A failure joins the last two lines that are not
    // blank, so the banner followed by one title yields the banner's second line and the title.
    // With no output the exit code is shown. For Caps Lock three known messages keep this plain
    // form; the other two rows get their own prefix and the advice, even when another batch ran
    // too.
    const struct {
        Ids ids;
        int status;
        std::string output;
        std::string expected;
    } cases[] = {
        // Success: the first row that holds, whatever was printed.
        {{"caps-lock-entry-key", "cleanshot-shortcuts"},
         0,
         "x",
         "已导入 Caps 入口键：Caps Lock 会变成 Control + Option。"},
        {{"cleanshot-shortcuts", "bob-shortcuts"}, 0, "", "已导入 CleanShot X 快捷键规则。"},
        {{"bob-shortcuts", "alttab-shortcuts"}, 0, "", "已导入 Bob 快捷键规则。"},
        {{"alttab-shortcuts", "trackpad-settings"}, 0, "", "已导入 AltTab 快捷键规则。"},
        {{"globe-key-no-action", "trackpad-settings"},
         0,
         "",
         "已打开设置，并把地球键设为不执行任何操作。"},
        {{"globe-key-no-action"}, 0, "", "已把地球键设为不执行任何操作。"},
        {{"trackpad-settings"}, 0, "", "已打开触控板设置。"},
        {{}, 0, "", "装机插件完成。"},
        {{"something-else"}, 0, "", "装机插件完成。"},
        // Failure, other batches: the last two lines.
        {{"cleanshot-shortcuts"},
         45,
         banner +
             "▶ CleanShot X 快捷键\n未检测到 CleanShot X。请先自行安装并完成权限设置后再导入规则。",
         "装机插件失败：▶ CleanShot X 快捷键 未检测到 CleanShot "
         "X。请先自行安装并完成权限设置后再导入规"
         "则。"},
        {{"globe-key-no-action"},
         127,
         banner + "▶ 地球键不动作",
         "装机插件失败：开始执行 Mac 装机插件... ▶ 地球键不动作"},
        {{"bob-shortcuts"}, 1, "只有一行", "装机插件失败：只有一行"},
        {{"bob-shortcuts"}, 44, "", "装机插件失败：退出码 44"},
        // Failure, Caps Lock.
        {{"caps-lock-entry-key"},
         45,
         banner + "▶ 导入 Caps Lock 入口键规则\n还没安装 Karabiner-Elements。请先安装并打开一次 "
                  "Karabiner，再回来导入 Caps 入口键。",
         "装机插件失败：▶ 导入 Caps Lock 入口键规则 还没安装 "
         "Karabiner-Elements。请先安装并打开一次 "
         "Karabiner，再回来导入 Caps 入口键。"},
        {{"caps-lock-entry-key"},
         44,
         "▶ x\nKarabiner 配置文件读不出来。",
         "装机插件失败：▶ x Karabiner 配置文件读不出来。"},
        {{"caps-lock-entry-key"},
         44,
         "a\n没有找到云杉 工坊 App 执行文件，请从 App 内重新运行导入。",
         "装机插件失败：a 没有找到云杉 工坊 App 执行文件，请从 App 内重新运行导入。"},
        {{"caps-lock-entry-key"},
         44,
         "▶ 导入 Caps Lock 入口键规则\n写入失败",
         "Caps 入口键导入失败：▶ 导入 Caps Lock 入口键规则 写入失败 " + advice},
        {{"caps-lock-entry-key", "bob-shortcuts"}, 44, "", "Caps 入口键导入失败：" + advice},
    };
    for (const auto& c : cases) {
        // The output is passed through optimizationRunOutput first, so the status text works on
        // trimmed text.
        EXPECT_EQ(optimizationRunStatusText(c.ids, c.status, optimizationRunOutput(c.output)),
                  c.expected)
            << c.output;
    }
}

}  // namespace
}  // namespace nuvek::test
