/*
 * Checks how the model writes, recognises, repairs and removes the launch agent that opens the
 * application at login. Each test puts the agent file into some state, through the model's own
 * switch or by writing it directly, then calls the model and compares the file on disk, the
 * published flag and the status line. The expected text comes from one helper, so writing and
 * matching are held to the same property list.
 */
#include "support/ModelFixture.h"

namespace nuvek::test {
namespace {

// The path goes in verbatim, so a caller whose path holds characters special to XML must pass it
// already escaped. Two tests compare whole files with this text, which makes its spacing and the
// absent final newline part of what they check.
std::string agentText(const std::string& bundlePath) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n"
           "<dict>\n"
           "  <key>Label</key>\n"
           "  <string>cn.vorn.nuvek.hotkeys</string>\n"
           "  <key>ProgramArguments</key>\n"
           "  <array>\n"
           "    <string>/usr/bin/open</string>\n"
           "    <string>" +
           bundlePath +
           "</string>\n"
           "  </array>\n"
           "  <key>RunAtLoad</key>\n"
           "  <true/>\n"
           "</dict>\n"
           "</plist>";
}

class LaunchAtLogin : public ModelFixture {
  protected:
    std::filesystem::path agent() const {
        return paths.launchAgents / "cn.vorn.nuvek.hotkeys.plist";
    }
};

TEST_F(LaunchAtLogin, SwitchingOnWritesTheExactAgentAndCreatesTheFolder) {
    // The ampersand and the angle brackets must come out as entities, or the property list would
    // not parse. The Chinese characters stay as they are.
    bundlePath = folder.path() / "Apps & Tools" / "云杉<工坊>.app";
    AppModel& m = makeModel();
    ASSERT_FALSE(std::filesystem::exists(paths.launchAgents));
    m.setLaunchAtLoginEnabled(true);
    EXPECT_EQ(readTextFile(agent()),
              agentText((folder.path() / "Apps &amp; Tools" / "云杉&lt;工坊&gt;.app").string()));
    EXPECT_TRUE(*m.launchAtLoginEnabled);
    EXPECT_EQ(*m.statusMessage, "已开启开机自动启动。");
    EXPECT_EQ(m.launchAgentURL(), agent());
}

TEST_F(LaunchAtLogin, TheMatchTestLooksOnlyForTheBundlePathAmongTextArguments) {
    AppModel& m = makeModel();
    const std::string path = bundlePath.string();
    // A match needs a property list that parses, a dictionary at its root and a ProgramArguments
    // array of strings holding the path at some position. One integer beside the right path is
    // enough to spoil it.
    const std::vector<std::pair<std::string, bool>> cases = {
        {agentText(path), true},
        {"<plist><dict><key>ProgramArguments</key><array><string>" + path +
             "</string><string>/usr/bin/open</string></array></dict></plist>",
         true},
        {agentText("/Applications/Old/云杉工坊.app"), false},
        {"<plist><dict><key>ProgramArguments</key><array><string>" + path +
             "</string><integer>1</integer></array></dict></plist>",
         false},
        {"<plist><array><string>" + path + "</string></array></plist>", false},
        {"not a property list", false},
    };
    for (const auto& [text, matches] : cases) {
        writeTextFile(agent(), text);
        EXPECT_EQ(m.launchAgentPlistMatchesCurrentApp(), matches) << text;
    }
}

TEST_F(LaunchAtLogin, StartUpRepairRewritesAForeignAgentButNeverCreatesOne) {
    AppModel& m = makeModel();
    m.refreshLaunchAtLoginStatus();
    m.repairLaunchAgentIfNeeded();
    EXPECT_FALSE(std::filesystem::exists(agent()));

    writeTextFile(agent(), agentText("/Applications/Old/云杉工坊.app"));
    m.refreshLaunchAtLoginStatus();
    EXPECT_FALSE(*m.launchAtLoginEnabled);
    // A marker: the switch reports in the status line, whereas the repair has to leave it alone.
    m.statusMessage = "不变";
    m.repairLaunchAgentIfNeeded();
    EXPECT_TRUE(*m.launchAtLoginEnabled);
    EXPECT_EQ(readTextFile(agent()), agentText(bundlePath.string()));
    EXPECT_EQ(*m.statusMessage, "不变");
}

TEST_F(LaunchAtLogin, SwitchingOffSucceedsWithoutAFileAndReportsARemovalThatFailed) {
    AppModel& m = makeModel();
    m.setLaunchAtLoginEnabled(false);
    EXPECT_EQ(*m.statusMessage, "已关闭开机自动启动。");
    EXPECT_FALSE(*m.launchAtLoginEnabled);

    m.setLaunchAtLoginEnabled(true);
    m.setLaunchAtLoginEnabled(false);
    EXPECT_FALSE(std::filesystem::exists(agent()));
    EXPECT_EQ(*m.statusMessage, "已关闭开机自动启动。");

    // Something that cannot be removed sits where the agent goes.
    std::filesystem::create_directories(agent() / "inside");
    // The path now holds a folder with a child, so removal fails and the status line carries the
    // failure.
    m.setLaunchAtLoginEnabled(false);
    EXPECT_TRUE(m.statusMessage->starts_with("开机启动设置失败：")) << *m.statusMessage;
    EXPECT_TRUE(std::filesystem::exists(agent()));
    // The flag is false although something still exists at the path, so it does not follow mere
    // existence.
    EXPECT_FALSE(*m.launchAtLoginEnabled);

    m.setLaunchAtLoginEnabled(true);
    EXPECT_TRUE(m.statusMessage->starts_with("开机启动设置失败：")) << *m.statusMessage;
}

}  // namespace
}  // namespace nuvek::test
