#include "shell/LaunchOptions.h"

namespace nuvek {

LaunchOptions LaunchOptions::parse(const std::vector<std::string>& arguments) {
    LaunchOptions options;
    for (const std::string& argument : arguments) {
        if (argument == capsEntryKeyImportArgument) options.importCapsEntryKey = true;
        if (argument == skipSelfInstallArgument) options.skipSelfInstall = true;
    }
    return options;
}

}  // namespace nuvek
