/*
 * Runs the import without a window and turns its outcome into stream output and an exit code.
 * Success is written to `out`, failure to `err`, and each is flushed before returning.
 */
#include "shell/CapsEntryKeyImportCommand.h"

#include <system_error>

namespace nuvek {

int CapsEntryKeyImportCommand::run(const std::filesystem::path& dataFolder,
                                   const CapsEntryKeyImporter& importer, std::ostream& out,
                                   std::ostream& err) {
    // The error_code overload reports a failure without throwing, so the importer is still called.
    std::error_code ignored;
    std::filesystem::create_directories(dataFolder, ignored);
    const CapsEntryKeyImportOutcome outcome =
        importer(dataFolder, dataFolder / "shortcuts.json", dataFolder / "phrases.json");
    if (outcome.succeeded) {
        out << outcome.message << '\n';
        if (outcome.backupURL)
            out << "原 Karabiner 配置备份：" << outcome.backupURL->string() << '\n';
        out.flush();
        return succeeded;
    }
    err << outcome.errorDescription << '\n';
    err.flush();
    return outcome.missingKarabinerElements ? karabinerElementsMissing : failed;
}

}  // namespace nuvek
