#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "phrases/PhraseItem.h"
#include "platform/Expected.h"
#include "plugins/KemoConfigJSONValue.h"
#include "rules/ShortcutItem.h"

namespace nuvek {

// The small document that names the published configuration.
struct KemoConfigManifest {
    std::int64_t schema = 1;
    std::string name;
    std::string version;
    std::string url;  // absolute address of the configuration document
    std::string sha256;
    std::optional<std::int64_t> minimumAppBuild;  // carried, not acted on
    bool operator==(const KemoConfigManifest&) const = default;
};

struct KemoKarabinerPayload {
    bool importCapsEntryKeyRule = false;
    bool operator==(const KemoKarabinerPayload&) const = default;
};

struct KemoConfigAppPayload {
    std::vector<ShortcutItem> shortcuts;
    std::vector<PhraseItem> phrases;
    std::map<std::string, KemoConfigJSONValue> userDefaults;
    bool operator==(const KemoConfigAppPayload&) const = default;
};

// The configuration document: every rule, every phrase, allow-listed settings and the
// Karabiner request (absent and null both mean none).
struct KemoConfigPayload {
    std::int64_t schema = 1;
    KemoConfigAppPayload app;
    std::optional<KemoKarabinerPayload> karabiner;
    bool operator==(const KemoConfigPayload&) const = default;
};

// "backup-manifest.json": what one backup folder holds. Written, never read back by the program.
struct BackupRecord {
    std::string directoryPath;
    bool shortcutsExisted = false;
    bool phrasesExisted = false;
    bool karabinerExisted = false;
    bool operator==(const BackupRecord&) const = default;
};

// Strict decoding: the document must be JSON (no comments, no trailing commas), every required
// key present with its type; unknown keys are ignored. The error names the key in Chinese.
Expected<KemoConfigManifest> decodeKemoConfigManifest(std::string_view text);
Expected<KemoConfigPayload> decodeKemoConfigPayload(std::string_view text);
Expected<BackupRecord> decodeBackupRecord(std::string_view text);

// Pretty-printed with sorted keys; an absent optional member is left out.
std::string encodeKemoConfigManifest(const KemoConfigManifest& manifest);
std::string encodeKemoConfigPayload(const KemoConfigPayload& payload);
std::string encodeBackupRecord(const BackupRecord& record);

}  // namespace nuvek
