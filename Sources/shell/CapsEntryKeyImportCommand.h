#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>

namespace nuvek {

// What the Caps Lock entry-key import reports: on success its message and the folder where it
// kept a copy of the Karabiner configuration; on failure the error's description and whether
// the failure was a missing Karabiner-Elements.
struct CapsEntryKeyImportOutcome {
    bool succeeded = false;
    std::string message;
    std::optional<std::filesystem::path> backupURL;
    std::string errorDescription;
    bool missingKarabinerElements = false;
    bool operator==(const CapsEntryKeyImportOutcome&) const = default;
};

// Runs the import against the data folder and the locations of "shortcuts.json" and
// "phrases.json".
using CapsEntryKeyImporter = std::function<CapsEntryKeyImportOutcome(
    const std::filesystem::path& dataFolder, const std::filesystem::path& shortcutsURL,
    const std::filesystem::path& phrasesURL)>;

// The headless run of "--import-caps-entry-key": no window, no single-instance check, no lock.
// Creates the data folder (a failure is left to the import), runs the import and reports on the
// two streams. Returns the exit code: 0 on success, 45 when Karabiner-Elements is missing, 44
// for every other failure.
struct CapsEntryKeyImportCommand {
    static constexpr int succeeded = 0;
    static constexpr int failed = 44;
    static constexpr int karabinerElementsMissing = 45;

    static int run(const std::filesystem::path& dataFolder, const CapsEntryKeyImporter& importer,
                   std::ostream& out, std::ostream& err);
};

}  // namespace nuvek
