#include "launcher/LauncherIndexFile.h"

#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>

#include "platform/FileIO.h"
#include "shell/AppDiagnostics.h"

namespace nuvek {
namespace {

using json = nlohmann::json;
using Microseconds = std::chrono::microseconds;

// Dates count from 2001-01-01 00:00:00 UTC, as the system this file format comes from does;
// the roots' modification times count from 1970. Both stand in one file.
constexpr std::int64_t referenceDateSince1970 = 978'307'200;
// Far beyond any real date, near enough that seconds times 10^6 stay exact in an int64.
constexpr double largestDateSeconds = 1e12;

double secondsSince2001(Clock::WallTime date) {
    const auto micros = std::chrono::duration_cast<Microseconds>(date.time_since_epoch()).count();
    return static_cast<double>(micros - referenceDateSince1970 * 1'000'000) / 1e6;
}

std::optional<Clock::WallTime> dateFromSecondsSince2001(double seconds) {
    if (!std::isfinite(seconds) || std::fabs(seconds) > largestDateSeconds) return std::nullopt;
    const auto micros = std::llround(seconds * 1e6) + referenceDateSince1970 * 1'000'000;
    return Clock::WallTime(
        std::chrono::duration_cast<Clock::WallTime::duration>(Microseconds(micros)));
}

json encodeApp(const LauncherApp& app) {
    json object = json::object();
    object["bundleIdentifier"] = app.bundleIdentifier;
    object["id"] = app.id;
    object["initials"] = app.initials;
    if (app.lastUsedDate) object["lastUsedDate"] = secondsSince2001(*app.lastUsedDate);
    object["name"] = app.name;
    object["normalizedName"] = app.normalizedName;
    object["path"] = app.path;
    object["searchTokens"] = app.searchTokens;
    object["useCount"] = app.useCount;
    return object;
}

json encodeSnapshot(const LauncherRootSnapshot& snapshot) {
    json object = json::object();
    // A whole number of seconds: written as one, so the file says so.
    const double time = snapshot.modificationTime;
    if (std::fabs(time) < 9e15 && std::trunc(time) == time) {
        object["modificationTime"] = static_cast<std::int64_t>(time);
    } else {
        object["modificationTime"] = time;
    }
    object["path"] = snapshot.path;
    return object;
}

// ---- strict reading: every reader answers false when the member is missing or mistyped.

bool readString(const json& object, const char* key, std::string& out) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_string()) return false;
    out = found->get<std::string>();
    return true;
}

bool readNumber(const json& object, const char* key, double& out) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_number()) return false;
    out = found->get<double>();
    return true;
}

// A whole number: an integer, or a number with no fraction that fits.
bool readWholeNumber(const json& object, const char* key, std::int64_t& out) {
    const auto found = object.find(key);
    if (found == object.end()) return false;
    if (found->is_number_integer()) {
        if (found->is_number_unsigned() &&
            found->get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX)) {
            return false;
        }
        out = found->get<std::int64_t>();
        return true;
    }
    if (!found->is_number_float()) return false;
    const double value = found->get<double>();
    if (!std::isfinite(value) || std::trunc(value) != value || std::fabs(value) >= 9.2e18) {
        return false;
    }
    out = static_cast<std::int64_t>(value);
    return true;
}

bool readDate(const json& object, const char* key, Clock::WallTime& out) {
    double seconds = 0;
    if (!readNumber(object, key, seconds)) return false;
    const auto date = dateFromSecondsSince2001(seconds);
    if (!date) return false;
    out = *date;
    return true;
}

std::optional<LauncherApp> decodeApp(const json& object) {
    if (!object.is_object()) return std::nullopt;
    LauncherApp app;
    if (!readString(object, "bundleIdentifier", app.bundleIdentifier) ||
        !readString(object, "id", app.id) || !readString(object, "initials", app.initials) ||
        !readString(object, "name", app.name) ||
        !readString(object, "normalizedName", app.normalizedName) ||
        !readString(object, "path", app.path) ||
        !readString(object, "searchTokens", app.searchTokens) ||
        !readWholeNumber(object, "useCount", app.useCount)) {
        return std::nullopt;
    }
    const auto lastUsed = object.find("lastUsedDate");
    if (lastUsed != object.end() && !lastUsed->is_null()) {
        Clock::WallTime date;
        if (!readDate(object, "lastUsedDate", date)) return std::nullopt;
        app.lastUsedDate = date;
    }
    return app;
}

std::optional<LauncherRootSnapshot> decodeSnapshot(const json& object) {
    if (!object.is_object()) return std::nullopt;
    LauncherRootSnapshot snapshot;
    if (!readNumber(object, "modificationTime", snapshot.modificationTime) ||
        !readString(object, "path", snapshot.path)) {
        return std::nullopt;
    }
    return snapshot;
}

template <class Record, class Decode>
bool readArray(const json& object, const char* key, std::vector<Record>& out, Decode decode) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_array()) return false;
    out.reserve(found->size());
    for (const json& element : *found) {
        auto record = decode(element);
        if (!record) return false;
        out.push_back(std::move(*record));
    }
    return true;
}

// The folder's content-modification time, in whole seconds since 1970, halves away from zero.
std::optional<double> modificationSeconds(const std::filesystem::path& folder) {
    struct stat status {};
    if (::stat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) return std::nullopt;
    const long double seconds = static_cast<long double>(status.st_mtim.tv_sec) +
                                static_cast<long double>(status.st_mtim.tv_nsec) / 1e9L;
    return static_cast<double>(std::round(seconds));
}

}  // namespace

std::vector<std::filesystem::path> launcherRoots(const ApplicationFolders& folders) {
    return {folders.applications, folders.systemApplications, folders.systemUtilities,
            folders.userApplications};
}

std::vector<LauncherRootSnapshot> currentRootSnapshots(const ApplicationFolders& folders) {
    std::vector<LauncherRootSnapshot> snapshots;
    for (const auto& root : launcherRoots(folders)) {
        if (const auto seconds = modificationSeconds(root)) {
            snapshots.push_back({root.string(), *seconds});
        }
    }
    return snapshots;
}

Expected<std::string> encodeLauncherIndex(const LauncherAppIndex& index) {
    json apps = json::array();
    for (const auto& app : index.apps) apps.push_back(encodeApp(app));
    json snapshots = json::array();
    for (const auto& snapshot : index.rootSnapshots) snapshots.push_back(encodeSnapshot(snapshot));
    // nlohmann's objects are ordered maps: every object's members come out sorted by key.
    json document = json::object();
    document["apps"] = std::move(apps);
    document["generatedAt"] = secondsSince2001(index.generatedAt);
    document["rootSnapshots"] = std::move(snapshots);
    document["version"] = index.version;
    try {
        return document.dump(2) + "\n";
    } catch (const json::exception& error) {
        return Error{"启动器索引无法编码：其中有不是 UTF-8 的文字（" + std::string(error.what()) +
                     "）"};
    }
}

std::optional<LauncherAppIndex> decodeLauncherIndex(std::string_view text) {
    const json document = json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (!document.is_object()) return std::nullopt;
    LauncherAppIndex index;
    std::int64_t version = 0;
    if (!readWholeNumber(document, "version", version) ||
        version != LauncherAppIndex::currentVersion) {
        return std::nullopt;
    }
    index.version = LauncherAppIndex::currentVersion;
    if (!readDate(document, "generatedAt", index.generatedAt) ||
        !readArray(document, "rootSnapshots", index.rootSnapshots, decodeSnapshot) ||
        !readArray(document, "apps", index.apps, decodeApp)) {
        return std::nullopt;
    }
    return index;
}

void saveIndex(const std::vector<LauncherApp>& apps, const std::filesystem::path& file,
               const LauncherServices& services) {
    LauncherAppIndex index;
    index.generatedAt = services.clock->now();
    index.rootSnapshots = currentRootSnapshots(services.folders);
    index.apps = apps;
    Status status = createFolders(file.parent_path());
    if (status) {
        auto text = encodeLauncherIndex(index);
        status = text ? writeFileAtomically(file, *text) : Status(text.error());
    }
    if (!status) {
        AppDiagnostics::log("launcher_index_save_failed error=" + status.error().description);
    }
}

std::optional<LauncherAppIndex> loadIndex(const std::filesystem::path& file) {
    const auto text = readWholeFile(file);
    if (!text) return std::nullopt;
    return decodeLauncherIndex(*text);
}

}  // namespace nuvek
