#include <chrono>

#include "plugins/KemoConfigImporter.h"

namespace nuvek {

KemoConfigImportRequest KemoConfigImportRequest::appDefault(
    const Paths& paths, std::filesystem::path applicationSupportURL,
    std::filesystem::path shortcutsURL, std::filesystem::path phrasesURL,
    std::shared_ptr<UserDefaults> defaults) {
    // httpOptions is not assigned below because its member initialiser already calls
    // defaultHttpOptions().
    KemoConfigImportRequest request;
    request.applicationSupportURL = std::move(applicationSupportURL);
    request.shortcutsURL = std::move(shortcutsURL);
    request.phrasesURL = std::move(phrasesURL);
    request.defaults = std::move(defaults);
    request.allowNetworkDownload = true;
    request.includeKarabiner = true;
    request.manifestURL = KemoConfigImporter::defaultManifestURL();
    request.karabinerAppURL = paths.applications / "Karabiner-Elements.app";
    request.karabinerConfigURL = paths.home / ".config" / "karabiner" / "karabiner.json";
    // Karabiner-Elements installs its tool system-wide, outside any folder Paths describes.
    request.karabinerCLIURL =
        "/Library/Application Support/org.pqrs/Karabiner-Elements/bin/karabiner_cli";
    return request;
}

HttpOptions KemoConfigImportRequest::defaultHttpOptions() {
    HttpOptions options;
    options.connectTimeoutSeconds = 15;
    options.idleTimeoutSeconds = 20;
    options.totalTimeoutSeconds = 60;
    options.maximumRedirects = 5;
    return options;
}

ImportFiles& KemoConfigImportServices::fileSystem() const {
    if (files) return *files;
    // Built once, on the first call that finds no files service, and kept until the process ends,
    // so this reference outlives the services object.
    static SystemImportFiles system;
    return system;
}

Clock::WallTime KemoConfigImportServices::currentTime() const {
    // An empty std::function tests false; calling it unchecked would throw std::bad_function_call.
    return now ? now() : std::chrono::system_clock::now();
}

}  // namespace nuvek
