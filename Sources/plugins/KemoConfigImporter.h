#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/Clock.h"
#include "platform/HttpClient.h"
#include "platform/Paths.h"
#include "platform/ProcessRunner.h"
#include "platform/UserDefaults.h"
#include "platform/UuidSource.h"
#include "plugins/ImportFiles.h"
#include "plugins/KemoConfigFormats.h"
#include "plugins/KemoConfigImportError.h"

namespace nuvek {

// Where one import reads and writes.
struct KemoConfigImportRequest {
    std::filesystem::path applicationSupportURL;  // the data folder; backups go to "backups"
    std::filesystem::path shortcutsURL;
    std::filesystem::path phrasesURL;
    std::shared_ptr<UserDefaults> defaults;  // the allow-listed settings live here
    bool allowNetworkDownload = true;
    bool includeKarabiner = true;
    std::string manifestURL;
    std::filesystem::path karabinerAppURL;
    std::filesystem::path karabinerConfigURL;
    std::filesystem::path karabinerCLIURL;
    // Limits of both downloads (and, in tests, the authority and host mapping of the server).
    HttpOptions httpOptions = defaultHttpOptions();

    static KemoConfigImportRequest appDefault(const Paths& paths,
                                              std::filesystem::path applicationSupportURL,
                                              std::filesystem::path shortcutsURL,
                                              std::filesystem::path phrasesURL,
                                              std::shared_ptr<UserDefaults> defaults);
    static HttpOptions defaultHttpOptions();
};

// What the import works with besides the request.
struct KemoConfigImportServices {
    std::shared_ptr<HttpClient> http;          // none: every download fails, the built-in is used
    std::shared_ptr<ImportFiles> files;        // none: the real file system
    std::shared_ptr<ProcessRunner> processes;  // none: karabiner_cli is never run
    std::shared_ptr<UuidSource> uuids;         // ids of the built-in rules and phrases
    // The built-in configuration made beforehand (on the thread that owns `uuids`); made from
    // `uuids` when absent.
    std::optional<std::string> builtInData;
    std::filesystem::path home;            // the built-in rules' home folder
    std::function<Clock::WallTime()> now;  // backup stamps; none: the system clock
    double karabinerCLITimeLimitSeconds = 10;

    ImportFiles& fileSystem() const;
    Clock::WallTime currentTime() const;
};

struct LoadedKemoConfig {
    std::string data;
    std::string sourceDescription;
    std::vector<std::string> warnings;
};

struct KemoConfigImportResult {
    std::string sourceDescription;
    std::filesystem::path backupURL;
    std::int64_t shortcutsCount = 0;
    std::int64_t phrasesCount = 0;
    std::int64_t appliedUserDefaultsCount = 0;
    std::string karabinerMessage;
    std::vector<std::string> warnings;

    // The line shown after a successful import.
    std::string summary() const;
    bool operator==(const KemoConfigImportResult&) const = default;
};

struct BackupState {
    std::filesystem::path directoryURL;
    bool shortcutsExisted = false;
    bool phrasesExisted = false;
    bool karabinerExisted = false;
    bool operator==(const BackupState&) const = default;
};

enum class MissingKarabinerBehavior { skip, fail };

struct KarabinerImportResult {
    std::string message;
    std::optional<std::filesystem::path> backupURL;  // the copy of karabiner.json
};

using KemoCapsEntryKeyImportResult = KarabinerImportResult;

// The recommended-configuration import: loading, backup, writing, rollback and the Karabiner
// entry-key rule. Everything runs on the caller's thread and blocks it.
struct KemoConfigImporter {
    // ---- loading
    static LoadedKemoConfig loadConfigData(const KemoConfigImportRequest& request,
                                           const KemoConfigImportServices& services);
    static bool isTrustedRemoteURL(std::string_view address);
    static std::string sha256Hex(std::string_view bytes);
    static Expected<std::string> builtInConfigData(const KemoConfigImportServices& services);
    static KemoConfigPayload builtInConfig(const KemoConfigImportServices& services);
    static LoadedKemoConfig builtInFallback(const KemoConfigImportServices& services,
                                            std::vector<std::string> warnings);
    static std::string defaultManifestURL();

    // ---- import
    static KemoExpected<KemoConfigImportResult> importRecommendedConfig(
        const KemoConfigImportRequest& request, const KemoConfigImportServices& services);
    static KemoExpected<KemoConfigImportResult> importConfigData(
        const std::string& data, const std::string& sourceDescription,
        const std::vector<std::string>& warnings, const KemoConfigImportRequest& request,
        const KemoConfigImportServices& services);
    static KemoExpected<BackupState> makeBackup(const KemoConfigImportRequest& request,
                                                const KemoConfigImportServices& services);
    static KemoExpected<std::int64_t> applyUserDefaults(
        const std::map<std::string, KemoConfigJSONValue>& values, UserDefaults& defaults);
    static KemoStatus restoreFile(ImportFiles& files, const std::filesystem::path& original,
                                  const std::filesystem::path& backup, bool existed);
    // Attempts every step, whatever fails before; the failures in the order of the steps.
    static std::vector<KemoConfigImportError> rollback(const BackupState& backup,
                                                       const KemoConfigImportRequest& request,
                                                       const KemoConfigImportServices& services);
    // "yyyyMMddHHmmss" in local time.
    static std::string backupTimestamp(Clock::WallTime when);

    // ---- Karabiner-Elements
    static KemoExpected<KarabinerImportResult> importKarabinerRule(
        const KemoConfigImportRequest& request, const KemoConfigImportServices& services,
        const std::filesystem::path& backupURL, MissingKarabinerBehavior behavior);
    static KemoExpected<KemoCapsEntryKeyImportResult> importCapsEntryKeyRule(
        const KemoConfigImportRequest& request, const KemoConfigImportServices& services);
    static KemoExpected<std::optional<std::filesystem::path>> backupKarabinerConfigIfNeeded(
        ImportFiles& files, const std::filesystem::path& from, const std::filesystem::path& to);
    static nlohmann::json defaultKarabinerProfile();
    static nlohmann::json entryKeyRule();
    static const std::set<std::string, std::less<>>& oldKarabinerRuleDescriptions();
    // The configuration with the entry-key rule in place; `configuration` must be an object.
    static nlohmann::json withEntryKeyRule(nlohmann::json configuration);
    static std::optional<std::string> runKarabinerCLI(const KemoConfigImportServices& services,
                                                      const std::filesystem::path& cli,
                                                      std::vector<std::string> arguments);
    static void refreshKarabinerProfileIfPossible(const KemoConfigImportServices& services,
                                                  const std::filesystem::path& cli);
};

}  // namespace nuvek
