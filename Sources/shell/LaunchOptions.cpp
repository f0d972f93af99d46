/*
 * Turns the argument list into options in one left-to-right pass; only the first bundle path is
 * kept.
 */
#include "shell/LaunchOptions.h"

#include <iterator>

namespace nuvek {

LaunchOptions LaunchOptions::parse(const std::vector<std::string>& arguments) {
    LaunchOptions options;
    for (auto argument = arguments.begin(); argument != arguments.end(); ++argument) {
        if (*argument == capsEntryKeyImportArgument) options.importCapsEntryKey = true;
        if (*argument == skipSelfInstallArgument) options.skipSelfInstall = true;
        if (*argument == verifyBundleArgument && !options.verifyBundle) {
            const bool hasPath = std::next(argument) != arguments.end();
            // Stepping onto the path keeps it from being read as an option: `--verify-bundle
            // --skip-self-install` leaves skipSelfInstall false.
            options.verifyBundle = hasPath ? *++argument : std::string();
        }
    }
    return options;
}

}  // namespace nuvek
