/*
 * Checks how an uninstalled application's leftover files are recognised and listed, from the
 * smallest step to the whole. Names are folded first, then single entries are judged against an
 * identifier and a name, and at last a small home folder is searched and its hits are turned into
 * the text shown to the user. The fixture shares one folding and one collation between the cases,
 * and nothing outside a temporary folder is written.
 */
#include <gtest/gtest.h>

#include "launcher/LauncherResidualMatching.h"
#include "launcher/LauncherResidualSearch.h"
#include "support/TemporaryFolder.h"
#include "text/TextCollation.h"
#include "text/TextFolding.h"

namespace nuvek::test {
namespace {

class LauncherResidual : public ::testing::Test {
  protected:
    TextFolding folding;
    // Fixed to one locale so that the expected order does not follow the machine's. Collation
    // matters here: by bytes "Caches/Notes" would come before "Caches/com.example.notes", since N
    // (0x4E) is below c (0x63).
    TextCollation collation = TextCollation::forLocale("en_US");
};

// Case, accents, full-width forms, spaces and punctuation go, while Han characters count as
// letters and stay. Digits stay too, so "Notes Backup 2" cannot fold to the same text as "Notes".
TEST_F(LauncherResidual, FoldedNamesKeepOnlyLettersAndDigits) {
    EXPECT_EQ(normalizedResidualName("Nötes", folding), "notes");
    EXPECT_EQ(normalizedResidualName("Notes Backup 2", folding), "notesbackup2");
    EXPECT_EQ(normalizedResidualName("ＮＯＴＥＳ", folding), "notes");
    EXPECT_EQ(normalizedResidualName("备忘录-Pro", folding), "备忘录pro");
    EXPECT_EQ(normalizedResidualName("+-+", folding), "");
}

// An identifier may be followed by a dot or a hyphen, so "com.example.notes-cache" matches and
// "com.example.notesplus" does not. A name must match as a whole once an ending such as ".log" is
// gone: "Notes Backup" folds to "notesbackup", which is not "notes".
TEST_F(LauncherResidual, EntriesMatchByIdentifierOrName) {
    const struct {
        const char* entry;
        const char* bundleID;
        const char* name;
        bool matches;
    } cases[] = {
        {"com.example.Notes.plist", "com.example.notes", "Notes", true},
        {"com.example.notes.savedState", "com.example.notes", "Notes", true},
        {"com.example.notes.agent", "com.example.notes", "Notes", true},
        {"com.example.notes-cache", "com.example.notes", "Notes", true},
        {"Notes", "com.example.notes", "Notes", true},
        {"notes.log", "com.example.notes", "Notes", true},
        {"Nötes", "com.example.notes", "Notes", true},
        {"com.example.notesplus", "com.example.notes", "Notes", false},
        {"Notes Backup", "com.example.notes", "Notes", false},
        // The suffix of saved window state goes in either spelling, before the name is compared.
        {"Notes.savedstate.savedState", "", "Notes", true},
        {"Notes.savedState.plist", "", "Notes", true},
        {"com.example.notes", "com.example.notes", "", true},
        // Without an identifier only the name decides; without either nothing matches.
        {"com.example.notes.plist", "", "Notes", false},
        {"Notes", "", "Notes", true},
        {"Notes", "", "", false},
        {"com.example.notes.plist", "", "", false},
        // A name of punctuation alone folds to nothing and must not match every such entry.
        {"--", "", "++", false},
        {"++", "", "++", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.entry) + " for " + c.bundleID + " / " + c.name);
        // No file is made for these paths, so the verdict has to come from the path alone.
        EXPECT_EQ(isResidualCandidate(std::filesystem::path("/home/ann/Library/Caches") / c.entry,
                                      c.bundleID, c.name, folding),
                  c.matches);
    }
}

TEST_F(LauncherResidual, LeftoversAreListedByTheirShownPaths) {
    TemporaryFolder folder;
    const auto home = folder.path() / "home";
    const auto library = home / "Library";
    // "Caches/notes" and "Caches/Notes" are two files only where the file system tells case apart;
    // elsewhere the list below would be one entry shorter. The entry with a leading dot is hidden
    // and must not be listed.
    for (const auto* file :
         {"Preferences/com.example.notes.plist", "Preferences/.com.example.notes.plist",
          "Preferences/other.plist", "Caches/com.example.notes/x", "Caches/notes", "Caches/Notes",
          "Application Support/Notes/data", "LaunchAgents/com.example.notes.agent.plist"}) {
        writeTextFile(library / file, "x");
    }
    // A root that cannot be listed gives nothing, and the search goes on.
    writeTextFile(library / "Logs", "not a folder");

    const auto found =
        findResidualCandidates("com.example.notes", "Notes", home, folding, collation);
    std::vector<std::string> lines;
    for (const auto& candidate : found) {
        // Paths are taken relative to home, so the temporary folder's own name stays out of the
        // expected lines.
        lines.push_back(candidate.rootName + " " + candidate.url.lexically_relative(home).string());
    }
    // Not in the order searched: Caches before Preferences, Application Support first.
    // "Notes" and "notes" compare equal and keep the order found.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "Application Support Library/Application Support/Notes",
                         "Caches Library/Caches/com.example.notes",
                         "Caches Library/Caches/Notes",
                         "Caches Library/Caches/notes",
                         "LaunchAgents Library/LaunchAgents/com.example.notes.agent.plist",
                         "Preferences Library/Preferences/com.example.notes.plist",
                     }));

    // Indexes 1 and 5 are the first Caches row and the Preferences row of the list above.
    EXPECT_EQ(residualCandidatesListText({found[1], found[5]}, home),
              "• [Caches] ~/Library/Caches/com.example.notes\n"
              "• [Preferences] ~/Library/Preferences/com.example.notes.plist");
    // A path outside home keeps its full form, as there is no "~" to shorten it to.
    EXPECT_EQ(residualCandidatesListText({{"/Volumes/Data/notes", "Caches"}}, home),
              "• [Caches] /Volumes/Data/notes");
    EXPECT_EQ(residualCandidatesListText({}, home), "");
    // The files are still there, but without an identifier and a name nothing can match them.
    EXPECT_TRUE(findResidualCandidates("", "", home, folding, collation).empty());
}

}  // namespace
}  // namespace nuvek::test
