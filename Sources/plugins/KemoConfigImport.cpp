/*
 * Applies a configuration to the shortcuts file, the phrases file, the allow-listed settings and,
 * on request, Karabiner's file, undoing the whole if a step fails. importRecommendedConfig loads
 * the text and passes it to importConfigData, which decodes it and calls makeBackup before the
 * first write. The BackupState from there records what existed; rollback needs it to decide
 * between copying an original back and deleting a file the import created. Errors travel as return
 * values, so each step is checked before the next begins.
 */
#include <cerrno>
#include <ctime>

#include <nlohmann/json.hpp>

#include "phrases/PhraseItemJson.h"
#include "platform/PlistCodec.h"
#include "plugins/KemoConfigAllowlist.h"
#include "plugins/KemoConfigImporter.h"
#include "rules/ShortcutItemJson.h"

// The import itself: a backup of everything it may change, the writes, and the way back.

namespace nuvek {

namespace fs = std::filesystem;

namespace {

// Lists the settings that had a value at backup time. The name is not an allow-listed key, so it
// cannot collide with a setting in the same dictionary.
constexpr std::string_view kPresentKeys = "_presentKeys";
constexpr std::string_view kDefaultsBackupName = "selected-user-defaults.plist";
// Enough for every import a person could start within one second.
constexpr int kMaximumBackupFolderSuffix = 1000;

KemoConfigImportError fileError(const Error& error) {
    return KemoConfigImportError::from(error);
}

// Each import its own folder: the stamped name, else "-2", "-3", ... made exclusively, so two
// imports in one second never share (or overwrite) a backup.
KemoExpected<fs::path> makeBackupFolder(ImportFiles& files, const fs::path& backups,
                                        const std::string& stamp) {
    if (Status made = files.createFolders(backups); !made) return fileError(made.error());
    const std::string base = "kemo-config-import-" + stamp;
    // Suffix 1 stands for the bare name, so the second import within a second gets "-2" and a
    // third gets "-3".
    for (int suffix = 1; suffix <= kMaximumBackupFolderSuffix; ++suffix) {
        const fs::path folder =
            backups / (suffix == 1 ? base : base + "-" + std::to_string(suffix));
        Status made = files.createFolderExclusively(folder);
        if (made) return folder;
        // Only a taken name is worth another try; any other failure, such as a missing permission,
        // ends the search at once.
        if (made.error().code != EEXIST) return fileError(made.error());
    }
    return KemoConfigImportError::from(Error{"备份文件夹已满：" + (backups / base).string()});
}

// The folder comes first because writeAtomically puts its temporary file there and needs it to
// exist.
KemoStatus writeDocument(ImportFiles& files, const fs::path& target, const std::string& bytes) {
    if (Status made = files.createFolders(target.parent_path()); !made)
        return fileError(made.error());
    if (Status written = files.writeAtomically(target, bytes); !written)
        return fileError(written.error());
    return std::monostate{};
}

// The store's write calls return nothing, so failure shows only in lastWriteError. Call this after
// the writes it is meant to judge.
KemoStatus checkDefaultsWrite(const UserDefaults& defaults) {
    if (auto failed = defaults.lastWriteError()) return fileError(*failed);
    return std::monostate{};
}

// Puts the allow-listed settings back to their state at backup time. The file is read and its
// shape checked completely before the first change, so a damaged backup leaves the store as it is.
KemoStatus restoreDefaults(const fs::path& file, const KemoConfigImportRequest& request,
                           ImportFiles& files) {
    auto bytes = files.read(file);
    if (!bytes) return fileError(bytes.error());
    auto parsed = parsePropertyList(*bytes);
    if (!parsed) return fileError(parsed.error());
    const Error shapeError{"备份的设置文件格式不对：" + file.string()};
    const auto* dictionary = parsed->as<PlistValue::Dictionary>();
    if (dictionary == nullptr) return fileError(shapeError);
    const auto listed = dictionary->find(std::string(kPresentKeys));
    if (listed == dictionary->end() || !listed->second.is<PlistValue::Array>())
        return fileError(shapeError);
    std::set<std::string, std::less<>> present;
    for (const auto& element : *listed->second.as<PlistValue::Array>()) {
        const auto* key = element.as<std::string>();
        if (key == nullptr) return fileError(shapeError);
        present.insert(*key);
    }
    // Without a store makeBackup saved no settings, and there is nothing to put back.
    if (!request.defaults) return std::monostate{};
    PlistValue::Dictionary restored;
    // Walks the allow-list and not the file's keys, so settings outside the list are left alone
    // whatever the backup contains.
    for (const auto& entry : kKemoAllowlistedUserDefaultsKeys) {
        const std::string key(entry.key);
        const auto stored = dictionary->find(key);
        if (present.contains(key) && stored != dictionary->end()) {
            restored.emplace(key, stored->second);
        } else {
            // The setting had no value before the import, so one found now came later and is
            // removed. If the backup lists only "scrollEngineSettings", the other 12 keys are
            // removed.
            request.defaults->remove(key);
        }
    }
    if (!restored.empty()) request.defaults->setValues(std::move(restored));
    return checkDefaultsWrite(*request.defaults);
}

}  // namespace

// Local time as 14 digits, year first, so folder names sort by time. A stamp can occur twice, for
// instance when the clock is set back; makeBackupFolder's suffix keeps the folders apart.
std::string KemoConfigImporter::backupTimestamp(Clock::WallTime when) {
    const std::time_t seconds = Clock::WallTime::clock::to_time_t(when);
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d%H%M%S", &local);
    return text;
}

// Saves everything rollback may need into a new folder and returns what existed. It only reads the
// originals, so a failure here ends the import with them unchanged and needs no rollback.
KemoExpected<BackupState> KemoConfigImporter::makeBackup(const KemoConfigImportRequest& request,
                                                         const KemoConfigImportServices& services) {
    ImportFiles& files = services.fileSystem();
    auto folder = makeBackupFolder(files, request.applicationSupportURL / "backups",
                                   backupTimestamp(services.currentTime()));
    if (!folder) return folder.error();
    BackupState state{.directoryURL = *folder};

    // A missing original is no failure: `existed` stays false, and restoreFile then deletes
    // whatever the import put there.
    auto copyIfPresent = [&](const fs::path& original, std::string_view name,
                             bool& existed) -> KemoStatus {
        existed = files.exists(original);
        if (!existed) return std::monostate{};
        if (Status copied = files.copyNew(original, *folder / name); !copied)
            return fileError(copied.error());
        return std::monostate{};
    };
    if (auto copied = copyIfPresent(request.shortcutsURL, "shortcuts.json", state.shortcutsExisted);
        !copied)
        return copied.error();
    if (auto copied = copyIfPresent(request.phrasesURL, "phrases.json", state.phrasesExisted);
        !copied)
        return copied.error();

    PlistValue::Dictionary stored;
    PlistValue::Array present;
    for (const auto& entry : kKemoAllowlistedUserDefaultsKeys) {
        // Without a store every setting counts as absent, and the backup holds only an empty list
        // of present keys.
        auto value = request.defaults ? request.defaults->object(entry.key) : std::nullopt;
        if (!value) continue;
        stored.emplace(std::string(entry.key), std::move(*value));
        present.emplace_back(std::string(entry.key));
    }
    stored.emplace(std::string(kPresentKeys), PlistValue(std::move(present)));
    auto plist = encodePropertyList(PlistValue(std::move(stored)), PlistFormat::xml);
    if (!plist) return fileError(plist.error());
    // Written even when no setting had a value, because restoreDefaults treats a missing file as
    // an error.
    if (Status written = files.writeAtomically(*folder / kDefaultsBackupName, *plist); !written)
        return fileError(written.error());

    // Existence is recorded in any case, but the copy is made only if the request includes
    // Karabiner. Rollback tests the same request flag, so it does not look for a copy that was
    // never made.
    state.karabinerExisted = files.exists(request.karabinerConfigURL);
    if (request.includeKarabiner && state.karabinerExisted) {
        if (Status copied = files.copyNew(request.karabinerConfigURL, *folder / "karabiner.json");
            !copied)
            return fileError(copied.error());
    }
    const BackupRecord record{folder->string(), state.shortcutsExisted, state.phrasesExisted,
                              state.karabinerExisted};
    // Comes last, so a folder with this record already holds all its copies.
    if (Status written =
            files.writeAtomically(*folder / "backup-manifest.json", encodeBackupRecord(record));
        !written)
        return fileError(written.error());
    return state;
}

// Returns how many settings were written or removed; keys outside the allow-list are skipped and
// not counted. Three entries, one of them null and one unknown, give 2.
KemoExpected<std::int64_t> KemoConfigImporter::applyUserDefaults(
    const std::map<std::string, KemoConfigJSONValue>& values, UserDefaults& defaults) {
    // Every value is checked before any is written: a wrong form changes nothing here.
    for (const auto& [key, value] : values) {
        const auto form = kemoSettingForm(key);
        if (form && !kemoValueFits(value, *form))
            return KemoConfigImportError::invalidUserDefaultsValue(key);
    }
    PlistValue::Dictionary writes;
    std::vector<std::string> removals;
    for (const auto& [key, value] : values) {
        const auto form = kemoSettingForm(key);
        if (!form) continue;
        if (value.isNull()) {
            removals.push_back(key);
        } else if (*form == KemoSettingForm::object) {
            // Object settings are stored as the bytes of compact JSON in a data value, not as a
            // property-list dictionary.
            const std::string compact =
                value.toJson().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
            writes.emplace(key, PlistValue(PlistValue::Data(compact.begin(), compact.end())));
        } else if (auto converted = value.propertyListValue()) {
            writes.emplace(key, std::move(*converted));
        } else {
            // Still before any write: values and removals are only collected in this loop and
            // reach the store after it.
            return KemoConfigImportError::invalidUserDefaultsValue(key);
        }
    }
    const auto count = static_cast<std::int64_t>(writes.size() + removals.size());
    for (const auto& key : removals) defaults.remove(key);
    if (!writes.empty()) defaults.setValues(std::move(writes));
    // With nothing written, lastWriteError could only tell of something else, so it is not asked.
    if (count > 0) {
        if (auto checked = checkDefaultsWrite(defaults); !checked) return checked.error();
    }
    return count;
}

// Brings one file back to its state before the import: deleted if it did not exist, otherwise
// replaced by its copy. A file that is already gone counts as deleted, so this also works when the
// import failed before writing it.
KemoStatus KemoConfigImporter::restoreFile(ImportFiles& files, const fs::path& original,
                                           const fs::path& backup, bool existed) {
    if (!existed) {
        if (Status removed = files.remove(original); !removed) return fileError(removed.error());
        return std::monostate{};
    }
    // The original stays in place until its copy is whole beside it; one rename replaces it.
    if (Status made = files.createFolders(original.parent_path()); !made)
        return fileError(made.error());
    // For "shortcuts.json" this is ".shortcuts.json.nuvek-restore". It lies in the same folder
    // because a rename cannot cross file systems.
    const fs::path staged =
        original.parent_path() / ("." + original.filename().string() + ".nuvek-restore");
    // copyNew refuses an existing target, so a leftover from an interrupted restore has to go
    // first. The result can be ignored: if the leftover stays, the copy fails and reports it.
    static_cast<void>(files.remove(staged));
    if (Status copied = files.copyNew(backup, staged); !copied) return fileError(copied.error());
    if (Status renamed = files.rename(staged, original); !renamed) {
        static_cast<void>(files.remove(staged));
        return fileError(renamed.error());
    }
    return std::monostate{};
}

// Runs every restore step even after one has failed, so that one unreadable copy does not keep the
// others from coming back. An empty result means all steps succeeded.
std::vector<KemoConfigImportError> KemoConfigImporter::rollback(
    const BackupState& backup, const KemoConfigImportRequest& request,
    const KemoConfigImportServices& services) {
    ImportFiles& files = services.fileSystem();
    std::vector<KemoConfigImportError> failures;
    auto note = [&failures](const KemoStatus& status) {
        if (!status) failures.push_back(status.error());
    };
    note(restoreFile(files, request.shortcutsURL, backup.directoryURL / "shortcuts.json",
                     backup.shortcutsExisted));
    note(restoreFile(files, request.phrasesURL, backup.directoryURL / "phrases.json",
                     backup.phrasesExisted));
    note(restoreDefaults(backup.directoryURL / kDefaultsBackupName, request, files));
    if (request.includeKarabiner) {
        // Depends on the request alone, not on how far the import got; an untouched file is simply
        // replaced by its own copy.
        note(restoreFile(files, request.karabinerConfigURL, backup.directoryURL / "karabiner.json",
                         backup.karabinerExisted));
    }
    return failures;
}

KemoExpected<KemoConfigImportResult> KemoConfigImporter::importConfigData(
    const std::string& data, const std::string& sourceDescription,
    const std::vector<std::string>& warnings, const KemoConfigImportRequest& request,
    const KemoConfigImportServices& services) {
    auto payload = decodeKemoConfigPayload(data);
    if (!payload) return KemoConfigImportError::from(payload.error());
    // Checked before the backup, so a refused document creates no folder and changes nothing.
    if (payload->schema != 1) return KemoConfigImportError::unsupportedSchema(payload->schema);
    auto backup = makeBackup(request, services);
    if (!backup) return backup.error();

    KemoConfigImportResult result;
    result.sourceDescription = sourceDescription;
    result.backupURL = backup->directoryURL;
    result.shortcutsCount = static_cast<std::int64_t>(payload->app.shortcuts.size());
    result.phrasesCount = static_cast<std::int64_t>(payload->app.phrases.size());
    result.warnings = warnings;

    // All writes sit in one lambda, so each early return ends at the same check below and leads to
    // the rollback.
    auto apply = [&]() -> KemoStatus {
        ImportFiles& files = services.fileSystem();
        if (auto written = writeDocument(files, request.shortcutsURL,
                                         encodeShortcutItems(payload->app.shortcuts));
            !written)
            return written;
        if (auto written =
                writeDocument(files, request.phrasesURL, encodePhraseItems(payload->app.phrases));
            !written)
            return written;
        if (request.defaults) {
            auto applied = applyUserDefaults(payload->app.userDefaults, *request.defaults);
            if (!applied) return applied.error();
            result.appliedUserDefaultsCount = *applied;
        } else if (!payload->app.userDefaults.empty()) {
            return KemoConfigImportError::from(Error{"没有可写入的设置。"});
        }
        // Three conditions must hold: the caller allows Karabiner, the document has the section,
        // and its flag is true.
        if (request.includeKarabiner && payload->karabiner &&
            payload->karabiner->importCapsEntryKeyRule) {
            auto karabiner = importKarabinerRule(request, services, backup->directoryURL,
                                                 MissingKarabinerBehavior::skip);
            if (!karabiner) return karabiner.error();
            result.karabinerMessage = karabiner->message;
        }
        return std::monostate{};
    };
    if (auto applied = apply(); !applied) {
        auto failures = rollback(*backup, request, services);
        // After a complete rollback the caller sees just the error that stopped the import.
        // Otherwise rollbackFailed carries that error together with each restore that failed.
        if (failures.empty()) return applied.error();
        return KemoConfigImportError::rollbackFailed(applied.error(), std::move(failures));
    }
    return result;
}

KemoExpected<KemoConfigImportResult> KemoConfigImporter::importRecommendedConfig(
    const KemoConfigImportRequest& request, const KemoConfigImportServices& services) {
    // Loading has no error result to check here; what it has to report travels in `warnings` and
    // ends up in the summary.
    LoadedKemoConfig loaded = loadConfigData(request, services);
    return importConfigData(loaded.data, loaded.sourceDescription, loaded.warnings, request,
                            services);
}

// One line for the user. The first sentence and the backup folder are always there; the rest
// appears only when it has something to say, so with 0 settings applied that sentence is left out.
std::string KemoConfigImportResult::summary() const {
    std::string text = "已导入云杉配置：" + std::to_string(shortcutsCount) + " 条快捷键、" +
                       std::to_string(phrasesCount) + " 条短语。";
    text += " 备份：" + backupURL.string();
    if (appliedUserDefaultsCount >= 1)
        text += " 已更新 " + std::to_string(appliedUserDefaultsCount) + " 个插件设置。";
    if (!karabinerMessage.empty()) text += " " + karabinerMessage;
    for (const auto& warning : warnings) text += " " + warning;
    return text;
}

}  // namespace nuvek
