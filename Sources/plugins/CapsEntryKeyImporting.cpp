/*
 * Builds the callable behind the headless import of the Caps entry-key rule. Each call turns the
 * three locations it is given into an import request, wires up the services, runs the rule import
 * and flattens its result into an outcome of plain fields, so that the caller needs none of the
 * importer's own types.
 */
#include "plugins/CapsEntryKeyImporting.h"

#include <utility>

#include "plugins/KemoConfigImporter.h"

namespace nuvek {

CapsEntryKeyImporter capsEntryKeyImporter(const Paths& paths,
                                          std::shared_ptr<ProcessRunner> processes) {
    // Both captures are held by value: the callable may outlive the caller's `paths`, and it
    // shares ownership of the runner.
    return [paths, processes = std::move(processes)](const std::filesystem::path& dataFolder,
                                                     const std::filesystem::path& shortcutsURL,
                                                     const std::filesystem::path& phrasesURL) {
        const auto request = KemoConfigImportRequest::appDefault(paths, dataFolder, shortcutsURL,
                                                                 phrasesURL, nullptr);
        KemoConfigImportServices services;
        services.processes = processes;
        services.home = paths.home;
        const auto imported = KemoConfigImporter::importCapsEntryKeyRule(request, services);
        CapsEntryKeyImportOutcome outcome;
        if (imported) {
            outcome.succeeded = true;
            outcome.message = imported->message;
            outcome.backupURL = imported->backupURL;
        } else {
            outcome.errorDescription = imported.error().description();
            // Told apart from other failures by a flag, so nobody has to compare message texts.
            outcome.missingKarabinerElements =
                imported.error().kind == KemoConfigImportError::Kind::missingKarabinerElements;
        }
        return outcome;
    };
}

}  // namespace nuvek
