// Reading desktop entries: the folders from the XDG variables, desktop-file ids, localised
// names, what launchers list, and which entries are no runnable application at all.

#include <gtest/gtest.h>

#include <map>

#include "platform/x11/DesktopEntryBundleReader.h"
#include "platform/x11/DesktopEntryFile.h"
#include "support/TemporaryFolder.h"

namespace nuvek::test {
namespace {

// The map moves into the returned closure, so the lookup does not depend on the caller's
// variables. A name missing from the map gives nullopt, which is distinct from a variable set to
// an empty string.
EnvironmentLookup environmentOf(std::map<std::string, std::string> variables) {
    return [variables = std::move(variables)](const std::string& name) {
        const auto found = variables.find(name);
        return found == variables.end() ? std::nullopt : std::optional(found->second);
    };
}

using Folders = std::vector<std::filesystem::path>;

TEST(DesktopEntryContextTest, FoldersFollowTheDataVariablesInOrder) {
    struct Case {
        std::map<std::string, std::string> variables;
        Folders folders;
    };
    // An unset, empty or wholly unusable variable falls back to the default folders. In the third
    // case "rel:/usr/share::/usr/share" loses the relative piece, the empty piece between the
    // colons and the repeat, which leaves one folder; the relative XDG_DATA_HOME gives way to the
    // one below the home folder. A trailing slash, as in "/usr/share/", must not show in the
    // result.
    const Case cases[] = {
        {{},
         {"/home/u/.local/share/applications", "/usr/local/share/applications",
          "/usr/share/applications"}},
        {{{"XDG_DATA_HOME", "/data"}, {"XDG_DATA_DIRS", "/opt/share:/usr/share/"}},
         {"/data/applications", "/opt/share/applications", "/usr/share/applications"}},
        // Relative folders are ignored; a folder named twice is walked once.
        {{{"XDG_DATA_HOME", "data"}, {"XDG_DATA_DIRS", "rel:/usr/share::/usr/share"}},
         {"/home/u/.local/share/applications", "/usr/share/applications"}},
        {{{"XDG_DATA_DIRS", ""}},
         {"/home/u/.local/share/applications", "/usr/local/share/applications",
          "/usr/share/applications"}},
    };
    for (const auto& c : cases) {
        const auto context =
            DesktopEntryContext::fromEnvironment(environmentOf(c.variables), "/home/u");
        EXPECT_EQ(context.folders, c.folders);
    }
    const auto context = DesktopEntryContext::fromEnvironment(
        environmentOf({{"XDG_CURRENT_DESKTOP", "ubuntu:GNOME"}, {"LANG", "zh_CN.UTF-8"}}), "/h");
    // The variable is split at its colons with the order kept, because the order matters when an
    // entry is listed. LANG loses its encoding, so "zh_CN.UTF-8" becomes "zh_CN" and can be
    // compared with the key Name[zh_CN].
    EXPECT_EQ(context.currentDesktops, (std::vector<std::string>{"ubuntu", "GNOME"}));
    EXPECT_EQ(context.languages, (std::vector<std::string>{"zh_CN"}));
}

TEST(DesktopEntryContextTest, TheIdIsThePathBelowTheFirstFolderHoldingIt) {
    DesktopEntryContext context;
    // The second folder lies inside the first, so kde/konsole.desktop is below both. The first one
    // decides and gives "kde-konsole.desktop"; measured from the second it would be
    // "konsole.desktop".
    context.folders = {"/d/applications", "/d/applications/kde"};
    EXPECT_EQ(context.desktopFileId("/d/applications/org.example.Editor.desktop"),
              "org.example.Editor.desktop");
    EXPECT_EQ(context.desktopFileId("/d/applications/kde/konsole.desktop"), "kde-konsole.desktop");
    EXPECT_EQ(context.desktopFileId("/d/applications/a/b/c.desktop"), "a-b-c.desktop");
    EXPECT_EQ(context.desktopFileId("/elsewhere/x.desktop"), "");
    EXPECT_EQ(context.desktopFileId("/d/applications/readme.txt"), "");
    // Folders are compared by whole path components: "/d/applicationsX" starts with the same
    // characters as the first folder but is not below it.
    EXPECT_EQ(context.desktopFileId("/d/applicationsX/x.desktop"), "");
}

class DesktopEntryFileTest : public ::testing::Test {
  protected:
    std::filesystem::path write(const std::string& name, const std::string& body) {
        const auto path = folder.path() / "applications" / name;
        writeTextFile(path, body);
        return path;
    }
    // Each call overwrites the same entry.desktop, so a test can read many bodies in a loop, but
    // only the last one remains on disk.
    std::optional<DesktopEntry> read(const std::string& body, const DesktopEntryContext& context) {
        return readDesktopEntry(write("entry.desktop", body), "entry.desktop", context, programs);
    }

    TemporaryFolder folder;
    ProgramLocator programs;
};

constexpr const char* editorEntry =
    "[Desktop Entry]\n"
    "Type=Application\n"
    "Name=Text Editor\n"
    "Name[zh_CN]=文本编辑器\n"
    "Name[zh]=编辑器\n"
    "Name[de]=Texteditor\n"
    "Exec=true %F\n"
    "Icon=accessories-text-editor\n"
    "StartupWMClass=Editor\n";

TEST_F(DesktopEntryFileTest, NameIsTranslatedForTheFirstOfTheUsersLanguagesThatHasOne) {
    // Languages are tried in the user's order, so {"fr", "de"} passes over the missing French name
    // and takes the German one. When nothing fits, localizedName stays empty instead of repeating
    // Name, which lets a caller tell that there is no translation.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"zh_CN"}, "文本编辑器"},    {{"zh_TW"}, "编辑器"},  // the language without its region
        {{"fr", "de"}, "Texteditor"}, {{"fr"}, ""},          {{}, ""},
    };
    for (const auto& [languages, localized] : cases) {
        DesktopEntryContext context;
        context.languages = languages;
        const auto entry = read(editorEntry, context);
        // Leaves the test at once, since the lines below dereference the optional.
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->localizedName, localized) << testing::PrintToString(languages);
        EXPECT_EQ(entry->name, "Text Editor");
    }
    const auto entry = read(editorEntry, {});
    EXPECT_EQ(entry->exec, "true %F");
    EXPECT_EQ(entry->icon, "accessories-text-editor");
    EXPECT_EQ(entry->startupWMClass, "Editor");
    // The expected path is resolved through links as well, because /usr/bin/true may itself be a
    // link on some systems.
    EXPECT_EQ(entry->program, std::filesystem::canonical("/usr/bin/true"));
    EXPECT_TRUE(entry->listed());
}

TEST_F(DesktopEntryFileTest, LaunchersListOnlyEntriesMeantForThisDesktop) {
    const std::string base = "[Desktop Entry]\nType=Application\nName=A\nExec=true\n";
    struct Case {
        std::string extra;
        std::vector<std::string> desktops;
        bool listed;
    };
    // OnlyShowIn with no current desktop hides the entry, since nothing matches the list. In the
    // last case "ubuntu" is looked at first and stands in OnlyShowIn, so the entry is listed
    // before "GNOME" and its NotShowIn are considered; with the desktops the other way round it
    // would be hidden.
    const Case cases[] = {
        {"", {}, true},
        {"NoDisplay=true\n", {}, false},
        {"NoDisplay=false\n", {}, true},
        {"Hidden=true\n", {}, false},
        {"OnlyShowIn=KDE;\n", {"GNOME"}, false},
        {"OnlyShowIn=KDE;\n", {}, false},
        {"OnlyShowIn=KDE;GNOME;\n", {"ubuntu", "GNOME"}, true},
        {"NotShowIn=GNOME;\n", {"GNOME"}, false},
        {"NotShowIn=GNOME;\n", {"XFCE"}, true},
        // The first current desktop either list names decides.
        {"OnlyShowIn=ubuntu;\nNotShowIn=GNOME;\n", {"ubuntu", "GNOME"}, true},
    };
    for (const auto& c : cases) {
        DesktopEntryContext context;
        context.currentDesktops = c.desktops;
        const auto entry = read(base + c.extra, context);
        ASSERT_TRUE(entry) << c.extra;
        EXPECT_EQ(entry->listed(), c.listed) << c.extra;
    }
    // A user's entry that only hides the system's says nothing else, and still counts.
    const auto hiding = read("[Desktop Entry]\nHidden=true\n", {});
    // The missing Type, Name and Exec would refuse an entry that is not hidden, as the next test
    // shows. A hidden one has to come through all the same, or it could not cover a system entry.
    ASSERT_TRUE(hiding);
    EXPECT_TRUE(hiding->hidden);
}

TEST_F(DesktopEntryFileTest, AnEntryThatCannotBeReadOrRunIsNoApplication) {
    // From the fifth body on, each differs from a runnable entry in one respect, so a refusal can
    // be put down to that. The last has an Exec that works and is refused for its TryExec alone.
    const char* broken[] = {
        "",
        "garbage that is no key file\n",
        "[Other Group]\nType=Application\nName=A\nExec=true\n",
        "[Desktop Entry]\nType=Link\nName=A\nURL=https://example.com\n",
        "[Desktop Entry]\nName=A\nExec=true\n",                          // no type
        "[Desktop Entry]\nType=Application\nExec=true\n",                // no name
        "[Desktop Entry]\nType=Application\nName=A\n",                   // no Exec
        "[Desktop Entry]\nType=Application\nName=A\nExec=\n",            // empty Exec
        "[Desktop Entry]\nType=Application\nName=A\nExec=\"unclosed\n",  // does not parse
        "[Desktop Entry]\nType=Application\nName=A\nExec=nuvek-no-such-program-here\n",
        "[Desktop Entry]\nType=Application\nName=A\nExec=true\nTryExec=nuvek-no-such-program\n",
    };
    for (const char* body : broken) {
        EXPECT_FALSE(read(body, {})) << body;
    }
}

TEST_F(DesktopEntryFileTest, TheBundleReaderGivesEntriesAsBundlesAndOtherPathsToTheNextReader) {
    DesktopEntryContext context;
    context.folders = {folder.path() / "applications"};
    context.languages = {"zh_CN"};
    write("org.example/Editor.desktop", editorEntry);
    // NoDisplay=1 has to count as true, which the check on the listed flag below relies on.
    write("tool.desktop", "[Desktop Entry]\nType=Application\nName=Tool\nExec=true\nNoDisplay=1\n");
    // Answers any path with a bundle that holds nothing but its url. A path handed on therefore
    // never comes back empty, so the empty result for missing.desktop below shows that the reader
    // refused it by itself and did not pass it to this one.
    struct CountingReader final : ApplicationBundleReader {
        std::optional<ApplicationBundle> read(const std::filesystem::path& url) const override {
            ApplicationBundle bundle;
            bundle.url = url;
            return bundle;
        }
    };
    const DesktopEntryBundleReader reader(context, std::make_shared<CountingReader>());

    const auto bundle = reader.read(folder.path() / "applications/org.example/Editor.desktop");
    ASSERT_TRUE(bundle);
    // The subfolder becomes part of the id, joined with a hyphen: org.example/Editor.desktop turns
    // into "org.example-Editor.desktop".
    EXPECT_EQ(bundle->bundleIdentifier(), "org.example-Editor.desktop");
    EXPECT_EQ(bundle->string("CFBundleName"), "Text Editor");
    EXPECT_EQ(bundle->localizedString("CFBundleName"), "文本编辑器");
    EXPECT_TRUE(bundle->listed);
    const auto tool = reader.read(folder.path() / "applications/tool.desktop");
    ASSERT_TRUE(tool);
    EXPECT_FALSE(tool->listed);
    EXPECT_FALSE(reader.read(folder.path() / "applications/missing.desktop"));
    // The program's own bundle is read as a bundle.
    EXPECT_EQ(reader.read("/Applications/云杉工坊.app")->url, "/Applications/云杉工坊.app");
}

}  // namespace
}  // namespace nuvek::test
