#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/Expected.h"

namespace nuvek {

// Why a recommended-configuration import (or the headless entry-key import) failed. The cases
// the import raises itself carry what their Chinese description names; `other` carries the
// description of a file-system, decoding or serialisation failure as it came.
struct KemoConfigImportError {
    enum class Kind {
        untrustedConfigURL,
        unsupportedSchema,
        checksumMismatch,
        invalidUserDefaultsValue,
        unreadableKarabinerConfig,
        rollbackFailed,
        invalidManifestURL,
        missingKarabinerElements,
        other,
    };

    Kind kind = Kind::other;
    std::string text;                                // address, key, or another error's text
    std::int64_t schema = 0;                         // unsupportedSchema
    std::string expected;                            // checksumMismatch
    std::string actual;                              // checksumMismatch
    std::optional<std::filesystem::path> backupURL;  // unreadableKarabinerConfig
    std::vector<KemoConfigImportError> causes;       // rollbackFailed: original, then rollback

    static KemoConfigImportError untrustedConfigURL(std::string url);
    static KemoConfigImportError unsupportedSchema(std::int64_t schema);
    static KemoConfigImportError checksumMismatch(std::string expected, std::string actual);
    static KemoConfigImportError invalidUserDefaultsValue(std::string key);
    static KemoConfigImportError unreadableKarabinerConfig(
        std::optional<std::filesystem::path> backupURL);
    // Every rollback step is attempted; each failure is kept, in the order of the steps.
    static KemoConfigImportError rollbackFailed(KemoConfigImportError original,
                                                std::vector<KemoConfigImportError> rollback);
    static KemoConfigImportError invalidManifestURL();
    static KemoConfigImportError missingKarabinerElements();
    static KemoConfigImportError from(const Error& error);

    // The Chinese text the status line and the command line show.
    std::string description() const;
    bool operator==(const KemoConfigImportError&) const = default;
};

// A value, or the import error that prevented it.
template <class T>
using KemoExpected = Expected<T, KemoConfigImportError>;

// Success, or the import error of a step that yields nothing.
using KemoStatus = KemoExpected<std::monostate>;

}  // namespace nuvek
