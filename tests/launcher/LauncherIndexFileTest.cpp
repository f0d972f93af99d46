/*
 * Checks how the launcher's index gets to disk and back. saveIndex is given applications, a path
 * and the services, and adds the time and the root snapshots itself; loadIndex returns an empty
 * optional when it cannot give a whole index. The encode and decode functions are also tested
 * alone, on text, so that single members can be changed or dropped. The remaining tests make saves
 * fail and change the root folders, to see that old files survive and that snapshots follow the
 * folders.
 */
#include "launcher/LauncherIndexFile.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/sim/InlineSerialQueue.h"
#include "platform/sim/MemoryUserDefaults.h"
#include "shell/AppDiagnostics.h"
#include "support/launcher/LauncherFixture.h"

namespace nuvek::test {
namespace {

using json = nlohmann::json;
using std::chrono::microseconds;

// Takes microseconds since 1970, negative for earlier times, and converts them to the clock's own
// tick, so the dates in these tests carry no fraction finer than a microsecond.
Clock::WallTime at(std::int64_t micros) {
    return Clock::WallTime(
        std::chrono::duration_cast<Clock::WallTime::duration>(microseconds(micros)));
}

// Fills the derived fields by hand instead of through the scanner, so a round trip is compared
// with known values. The id and the bundle identifier are the same text here.
LauncherApp sampleApp(std::string name, std::string initials,
                      std::optional<Clock::WallTime> lastUsed) {
    LauncherApp app;
    app.id = "com.example." + name;
    app.name = name;
    app.bundleIdentifier = app.id;
    app.path = "/Applications/" + name + ".app";
    app.normalizedName = name;
    app.searchTokens = name + " comexample" + name;
    app.initials = initials;
    app.useCount = 42;
    app.lastUsedDate = lastUsed;
    return app;
}

class LauncherIndexFile : public LauncherFixture {
  protected:
    std::filesystem::path indexFile() const {
        return paths.applicationSupport / "nuvek-hotkeys" / std::string(launcherIndexFileName);
    }
    // The pair covers both forms of a record: the first has a last use and a name outside ASCII,
    // the second has no last use. Tests rely on this order when they index into apps.
    std::vector<LauncherApp> apps{sampleApp("微信", "wx", at(1'700'000'000'123'456)),
                                  sampleApp("Blue", "b", std::nullopt)};
};

TEST_F(LauncherIndexFile, ReadsBackWhatItWroteWithTheTimeAndSnapshotsOfTheSave) {
    // Of the root folders only this one is created here, which is why the expected list below has
    // a single snapshot.
    std::filesystem::create_directories(folders.applications);
    setModificationTime(folders.applications, 1'700'000'000.5);  // a half rounds up
    const auto saveTime = clock->now();
    saveIndex(apps, indexFile(), services());
    const auto loaded = loadIndex(indexFile());
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->version, 2);
    EXPECT_EQ(loaded->apps, apps);
    // Compared as whole microseconds, because the file does not promise finer dates: a difference
    // below one microsecond is cut to 0.
    EXPECT_EQ(std::chrono::duration_cast<microseconds>(loaded->generatedAt - saveTime).count(), 0);
    const std::vector<LauncherRootSnapshot> expected{
        {folders.applications.string(), 1'700'000'001}};
    EXPECT_EQ(loaded->rootSnapshots, expected);

    // Decoding an encoded index gives the same index, dates to the microsecond, both epochs,
    // texts with every character JSON must escape.
    auto escaped = apps;
    escaped[1].name = "Blue \"Q\" \\ \n\t\x01\x7f 😀 é";
    // Minus five million microseconds is five seconds before 1970, and -3 is a folder time before
    // it too. The 0.25 must come back unchanged: rounding to whole seconds belongs to taking a
    // snapshot, not to encoding one.
    LauncherAppIndex index{2, at(-5'000'000), {{"/x", -3}, {"/y", 1e9}, {"/z", 0.25}}, escaped};
    EXPECT_EQ(decodeLauncherIndex(*encodeLauncherIndex(index)), index);
    const LauncherAppIndex empty{2, at(0), {}, {}};
    EXPECT_EQ(decodeLauncherIndex(*encodeLauncherIndex(empty)), empty);
}

TEST_F(LauncherIndexFile, WritesMembersInKeyOrderAndDatesFromTheirOwnEpochs) {
    // 978,307,200 seconds lie between the start of 1970 and the start of 2001, so with 1.5 seconds
    // added the generation date must be written as 1.5. The folder time keeps counting from 1970
    // and stays 1,000,000,000.
    LauncherAppIndex index{2, at(978'307'200'000'000 + 1'500'000), {{"/Applications", 1e9}}, apps};
    const std::string text = *encodeLauncherIndex(index);
    const auto position = [&](const std::string& member) {
        // The quotes and the colon keep a search for id from stopping inside bundleIdentifier or
        // at a value. The first occurrence is returned, so a member of an application is found in
        // the first record, the one that has a lastUsedDate.
        const auto found = text.find("\"" + member + "\":");
        EXPECT_NE(found, std::string::npos) << member;
        return found;
    };
    const std::vector<std::string> order{
        "apps", "bundleIdentifier", "id",   "initials",     "lastUsedDate",
        "name", "normalizedName",   "path", "searchTokens", "useCount"};
    for (std::size_t i = 1; i < order.size(); ++i) {
        EXPECT_LT(position(order[i - 1]), position(order[i])) << order[i];
    }
    EXPECT_LT(position("useCount"), position("generatedAt"));
    EXPECT_LT(position("generatedAt"), position("rootSnapshots"));
    // The snapshot's path is left out of these checks, since position would find the path of the
    // first application instead.
    EXPECT_LT(position("modificationTime"), position("version"));
    EXPECT_NE(text.find("\n  \"apps\": ["), std::string::npos) << "pretty-printed";

    const json document = json::parse(text);
    EXPECT_EQ(document["generatedAt"], 1.5);  // seconds since 2001
    EXPECT_EQ(document["rootSnapshots"][0]["modificationTime"], 1'000'000'000);  // since 1970
    EXPECT_FALSE(document["apps"][1].contains("lastUsedDate")) << "no date, no member";
}

TEST_F(LauncherIndexFile, LoadsOnlyAWholeVersionTwoIndex) {
    // Each case below changes a copy of this one valid document, so a refusal can be put down to
    // that single change.
    const json valid = json::parse(*encodeLauncherIndex({2, at(0), {{"/A", 5}}, apps}));
    const struct {
        const char* name;
        std::function<void(json&)> change;
        bool loads;
    } cases[] = {
        {"unchanged", [](json&) {}, true},
        {"version 1", [](json& d) { d["version"] = 1; }, false},
        {"version 3", [](json& d) { d["version"] = 3; }, false},
        {"version as text", [](json& d) { d["version"] = "2"; }, false},
        {"no version", [](json& d) { d.erase("version"); }, false},
        {"extra member at the top",
         [](json& d) {
             d["extra"] = {1, 2};
         },
         true},
        {"extra member in an app", [](json& d) { d["apps"][0]["colour"] = "red"; }, true},
        {"extra member in a snapshot", [](json& d) { d["rootSnapshots"][0]["x"] = nullptr; }, true},
        {"null last use", [](json& d) { d["apps"][0]["lastUsedDate"] = nullptr; }, true},
        {"no last use", [](json& d) { d["apps"][0].erase("lastUsedDate"); }, true},
        {"last use as text", [](json& d) { d["apps"][0]["lastUsedDate"] = "today"; }, false},
        {"use count 1.5", [](json& d) { d["apps"][0]["useCount"] = 1.5; }, false},
        {"use count as text", [](json& d) { d["apps"][1]["useCount"] = "3"; }, false},
        {"no search tokens", [](json& d) { d["apps"][1].erase("searchTokens"); }, false},
        {"name as number", [](json& d) { d["apps"][0]["name"] = 7; }, false},
        {"app not an object", [](json& d) { d["apps"][1] = "Blue"; }, false},
        {"apps not a list", [](json& d) { d["apps"] = json::object(); }, false},
        {"no generation date", [](json& d) { d.erase("generatedAt"); }, false},
        {"date beyond any clock", [](json& d) { d["generatedAt"] = 1e300; }, false},
        {"snapshot time as text", [](json& d) { d["rootSnapshots"][0]["modificationTime"] = "5"; },
         false},
        {"no snapshots", [](json& d) { d.erase("rootSnapshots"); }, false},
        {"a list, not an object", [](json& d) { d = json::array({d}); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        json document = valid;
        c.change(document);
        const auto index = decodeLauncherIndex(document.dump());
        // An ASSERT, so the first case with the wrong outcome ends the whole test; SCOPED_TRACE
        // names it in the failure.
        ASSERT_EQ(index.has_value(), c.loads);
        if (index) {
            EXPECT_EQ(index->apps.size(), 2u);
        }
        // Cases are picked by their names: those containing "last use" that load must give no
        // date, whether the member was null or absent. A renamed case would drop out of this check
        // without a failure.
        if (index && std::string(c.name).find("last use") != std::string::npos) {
            EXPECT_FALSE(index->apps[0].lastUsedDate);
        }
    }
    EXPECT_FALSE(decodeLauncherIndex("{\"apps\": [")) << "cut short";
    EXPECT_FALSE(decodeLauncherIndex(""));
    EXPECT_FALSE(loadIndex(folder.path() / "missing.json"));
}

TEST_F(LauncherIndexFile, SavingCreatesTheMissingDataFolder) {
    // None of a, b and c exists yet, so the save has to create several levels and not just the
    // last one.
    const auto file = folder.path() / "a" / "b" / "c" / std::string(launcherIndexFileName);
    saveIndex(apps, file, services());
    ASSERT_TRUE(loadIndex(file));
    EXPECT_EQ(loadIndex(file)->apps, apps);
}

TEST_F(LauncherIndexFile, AFailedSaveIsLoggedAndKeepsTheOldFile) {
    // Diagnostics are set up for the whole process, with the log under this test's paths. The
    // lookup passed in answers "1" whatever name it is asked for.
    AppDiagnostics::configure({std::make_shared<MemoryUserDefaults>(), clock, paths,
                               [](const std::string&) { return std::optional<std::string>("1"); },
                               std::make_shared<InlineSerialQueue>()});
    // A name so long that the temporary file beside it cannot be made, even by root; and a
    // data folder whose place a file already takes.
    const auto longName = folder.path() / (std::string(245, 'x') + ".json");
    // 245 letters and ".json" make 250 bytes, which still fits the usual limit of 255 for a file
    // name, so the old file itself can be written. A longer name beside it does not fit.
    writeTextFile(longName, "old");
    writeTextFile(folder.path() / "blocker", "old");
    for (const auto& file : {longName, folder.path() / "blocker" / "index.json"}) {
        saveIndex(apps, file, services());
    }
    EXPECT_EQ(readTextFile(longName), "old");
    EXPECT_EQ(readTextFile(folder.path() / "blocker"), "old");
    // A name that is not UTF-8 cannot be written as JSON: nothing is written at all.
    const auto kept = folder.path() / "kept.json";
    writeTextFile(kept, "old");
    auto unwritable = apps;
    // The byte E5 opens a three-byte UTF-8 sequence, and here nothing follows it. The other
    // application stays valid, so one bad text is enough to refuse the whole index.
    unwritable[1].name = "Blue\xE5";
    saveIndex(unwritable, kept, services());
    EXPECT_EQ(readTextFile(kept), "old");
    const std::string log = readTextFile(AppDiagnostics::logURL());
    // The log is read before the reset, while logURL still belongs to this configuration; the
    // reset keeps the configuration from reaching later tests in the process.
    AppDiagnostics::reset();
    std::size_t lines = 0;
    // Inside the loop at is a position in the log and hides the function of that name. The next
    // search starts one character further on, or it would find the same entry again.
    for (std::size_t at = log.find(" launcher_index_save_failed error="); at != std::string::npos;
         at = log.find(" launcher_index_save_failed error=", at + 1)) {
        ++lines;
        const auto end = log.find('\n', at);
        // The length runs from the space before the event name to the line's end, so at least four
        // characters must follow the equals sign.
        EXPECT_GT(end - at, std::string(" launcher_index_save_failed error=").size() + 3)
            << "the error is described";
    }
    // Three failed saves, three entries: the long name, the blocked folder and the text that is
    // not UTF-8.
    EXPECT_EQ(lines, 3u) << log;
}

TEST_F(LauncherIndexFile, SnapshotsFollowTheRootsAsTheyChange) {
    for (const auto& root :
         {folders.applications, folders.systemApplications, folders.systemUtilities}) {
        std::filesystem::create_directories(root);
        setModificationTime(root, 1'600'000'000);
    }
    const auto before = currentRootSnapshots(folders);
    // A root that does not exist is left out of the list and is not an error. The order is fixed,
    // with the home's folder last, so its later appearance does not move the others.
    ASSERT_EQ(before.size(), 3u) << "no Applications folder in the home yet";
    EXPECT_EQ(before[0].path, folders.applications.string());
    EXPECT_EQ(before[2].path, folders.systemUtilities.string());

    std::filesystem::create_directories(folders.userApplications);
    const auto withHome = currentRootSnapshots(folders);
    ASSERT_EQ(withHome.size(), 4u);
    EXPECT_EQ(withHome[3].path, folders.userApplications.string());

    makeBundle(folders.applications / "New.app");
    // Set after the bundle is made, because adding an entry changes the folder's time. 100.4
    // rounds down to 100, the counterpart of the half that rounds up in the first test.
    setModificationTime(folders.applications, 1'600'000'100.4);
    const auto afterInstall = currentRootSnapshots(folders);
    EXPECT_EQ(afterInstall[0].modificationTime, 1'600'000'100);
    EXPECT_EQ(afterInstall[1], withHome[1]);

    // A save after the install writes the later time for that root.
    saveIndex(apps, folder.path() / "index.json", services());
    const auto saved = loadIndex(folder.path() / "index.json");
    ASSERT_TRUE(saved);
    // The snapshots are taken during the save and not passed in. They equal afterInstall because
    // no root has changed since.
    EXPECT_EQ(saved->rootSnapshots, afterInstall);
}

}  // namespace
}  // namespace nuvek::test
