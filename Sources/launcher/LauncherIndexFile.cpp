/*
 * Turns the launcher's catalogue into JSON text and back, and keeps it on disk beside the
 * modification times of the root folders. Writing appends the records by hand to one string;
 * reading parses the text into a JSON tree and copies the members out with strict type checks. The
 * two halves share no description of the format, so a member's name, type or unit has to change in
 * both. A failure anywhere gives up the whole index: a save logs it and writes nothing, a load
 * answers with no index.
 */
#include "launcher/LauncherIndexFile.h"

#include <sys/stat.h>

#include <charconv>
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

// Counts in whole microseconds, so finer parts of the clock are cut off. A date 978,307,201.5 s
// after 1970 comes out as 1.5.
double secondsSince2001(Clock::WallTime date) {
    const auto micros = std::chrono::duration_cast<Microseconds>(date.time_since_epoch()).count();
    return static_cast<double>(micros - referenceDateSince1970 * 1'000'000) / 1e6;
}

// The inverse of secondsSince2001: 1.5 becomes 1,500,000 + 978,307,200,000,000 microseconds since
// 1970. The range test has to come before llround, whose result is unspecified for NaN, infinities
// and values that do not fit.
std::optional<Clock::WallTime> dateFromSecondsSince2001(double seconds) {
    if (!std::isfinite(seconds) || std::fabs(seconds) > largestDateSeconds) return std::nullopt;
    const auto micros = std::llround(seconds * 1e6) + referenceDateSince1970 * 1'000'000;
    return Clock::WallTime(
        std::chrono::duration_cast<Clock::WallTime::duration>(Microseconds(micros)));
}

// The file's text, written straight from the records: a catalogue of tens of thousands of
// applications would otherwise first become a tree of as many JSON objects. Members are
// written in ascending key order, two blanks a level, as nlohmann's pretty printer does.
class IndexText {
  public:
    // False when a text is not UTF-8: JSON cannot hold it.
    bool string(std::string_view text) {
        out_ += '"';
        for (std::size_t i = 0; i < text.size();) {
            const auto c = static_cast<unsigned char>(text[i]);
            // Text beyond ASCII is copied unescaped, one whole sequence at a time, so that the
            // check sees all bytes of a character together.
            if (c >= 0x80) {
                const std::size_t length = validSequenceLength(text.substr(i));
                // The opening quote and the text before the bad byte stay in out_. After false the
                // whole text is unusable, and encodeIndex drops it.
                if (length == 0) return false;
                out_.append(text.substr(i, length));
                i += length;
                continue;
            }
            switch (c) {
                case '"':
                    out_ += "\\\"";
                    break;
                case '\\':
                    out_ += "\\\\";
                    break;
                case '\n':
                    out_ += "\\n";
                    break;
                case '\r':
                    out_ += "\\r";
                    break;
                case '\t':
                    out_ += "\\t";
                    break;
                case '\b':
                    out_ += "\\b";
                    break;
                case '\f':
                    out_ += "\\f";
                    break;
                default:
                    if (c < 0x20) {
                        static constexpr char hex[] = "0123456789abcdef";
                        out_ += "\\u00";
                        out_ += hex[c >> 4];
                        out_ += hex[c & 0xF];
                    } else {
                        out_ += static_cast<char>(c);
                    }
            }
            ++i;
        }
        out_ += '"';
        return true;
    }
    // Writes the shortest form that reads back as the same double, at most 24 characters, whatever
    // the locale. The value must be finite, since JSON has no form for infinity or NaN.
    void number(double value) {
        char text[32];
        const auto end = std::to_chars(text, text + sizeof text, value).ptr;
        out_.append(text, end);
    }
    void number(std::int64_t value) {
        char text[24];
        const auto end = std::to_chars(text, text + sizeof text, value).ptr;
        out_.append(text, end);
    }
    // `"key": ` at the given depth, after a comma when it is not the object's first member.
    void key(std::string_view name, int depth, bool first) {
        if (!first) out_ += ',';
        out_ += '\n';
        out_.append(static_cast<std::size_t>(depth) * 2, ' ');
        out_ += '"';
        // The name is not escaped, so it must need no escaping, as is true of the literals passed
        // here.
        out_ += name;
        out_ += "\": ";
    }
    void raw(std::string_view text) { out_ += text; }
    // The depth is that of the bracket itself, one less than the depth given to key() for the
    // members inside.
    void close(char bracket, int depth) {
        out_ += '\n';
        out_.append(static_cast<std::size_t>(depth) * 2, ' ');
        out_ += bracket;
    }
    // Moves the text out without a copy, so this must be the last call on the object.
    std::string take() { return std::move(out_); }

  private:
    // Length of the well-formed UTF-8 sequence at the start of `text`, 0 when it is not one.
    static std::size_t validSequenceLength(std::string_view text) {
        const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
        const unsigned char lead = byte(0);
        std::size_t length = 0;
        // Bounds for the second byte only; later bytes may span 0x80 to 0xBF. The narrower bounds
        // shut out overlong forms (E0 80 80), surrogates (ED A0 80) and code points above U+10FFFF
        // (F4 90 80 80).
        unsigned char low = 0x80, high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;  // no surrogates
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        } else {
            // Stray continuation bytes end here, as do C0 and C1, which could only start overlong
            // forms, and F5 upwards, which lie beyond Unicode.
            return 0;
        }
        // The length is tested first, so that a sequence cut off at the end of the text is not
        // read past its end.
        if (text.size() < length || byte(1) < low || byte(1) > high) return 0;
        for (std::size_t i = 2; i < length; ++i) {
            if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
        }
        return length;
    }

    std::string out_;
};

// One application object at depth 2 (inside "apps").
bool writeApp(IndexText& text, const LauncherApp& app) {
    // Passes on the result of string(), so that the chains of || below stop at the first text that
    // is not UTF-8.
    const auto member = [&](std::string_view name, const std::string& value, bool first = false) {
        text.key(name, 3, first);
        return text.string(value);
    };
    text.raw("{");
    if (!member("bundleIdentifier", app.bundleIdentifier, true) || !member("id", app.id) ||
        !member("initials", app.initials)) {
        return false;
    }
    // An application without a date gets no member at all, which decodeApp reads back as no date.
    if (app.lastUsedDate) {
        text.key("lastUsedDate", 3, false);
        text.number(secondsSince2001(*app.lastUsedDate));
    }
    if (!member("name", app.name) || !member("normalizedName", app.normalizedName) ||
        !member("path", app.path) || !member("searchTokens", app.searchTokens)) {
        return false;
    }
    text.key("useCount", 3, false);
    text.number(app.useCount);
    text.close('}', 2);
    return true;
}

bool writeSnapshot(IndexText& text, const LauncherRootSnapshot& snapshot) {
    text.raw("{");
    text.key("modificationTime", 3, true);
    // A whole number of seconds: written as one, so the file says so.
    const double time = snapshot.modificationTime;
    // Below 9e15 a double holds whole numbers exactly and the cast fits. Without this branch
    // 1700000000 would come out as 1.7e+09, the shorter form.
    if (std::fabs(time) < 9e15 && std::trunc(time) == time) {
        text.number(static_cast<std::int64_t>(time));
    } else {
        text.number(time);
    }
    text.key("path", 3, false);
    if (!text.string(snapshot.path)) return false;
    text.close('}', 2);
    return true;
}

// A list of objects at depth 1: "[]" when empty, else one object a line.
template <class Record, class Write>
bool writeList(IndexText& text, const std::vector<Record>& records, Write write) {
    if (records.empty()) {
        text.raw("[]");
        return true;
    }
    text.raw("[");
    for (std::size_t i = 0; i < records.size(); ++i) {
        // The four blanks put each object at depth 2, matching the depths that writeApp and
        // writeSnapshot use for their members and closing brace.
        text.raw(i == 0 ? "\n    " : ",\n    ");
        if (!write(text, records[i])) return false;
    }
    text.close(']', 1);
    return true;
}

// The parts of an index, so that a save writes the catalogue it was handed without a copy.
Expected<std::string> encodeIndex(int version, Clock::WallTime generatedAt,
                                  const std::vector<LauncherRootSnapshot>& rootSnapshots,
                                  const std::vector<LauncherApp>& apps) {
    IndexText text;
    text.raw("{");
    text.key("apps", 1, true);
    // A failure does not return at once: the remaining members are still appended, but the text is
    // thrown away at the end. Once the applications have failed, the snapshots are skipped.
    bool written = writeList(text, apps, writeApp);
    text.key("generatedAt", 1, false);
    text.number(secondsSince2001(generatedAt));
    text.key("rootSnapshots", 1, false);
    written = written && writeList(text, rootSnapshots, writeSnapshot);
    text.key("version", 1, false);
    // A plain int would be ambiguous between the double and the int64 overload of number().
    text.number(std::int64_t{version});
    text.close('}', 0);
    text.raw("\n");
    if (!written) return Error{"启动器索引无法编码：其中有不是 UTF-8 的文字"};
    return text.take();
}

// ---- strict reading: every reader answers false when the member is missing or mistyped.

bool readString(const json& object, const char* key, std::string& out) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_string()) return false;
    out = found->get<std::string>();
    return true;
}

// Takes integers as well as fractions, because the writer leaves out the point when a time or date
// is whole.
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
        // nlohmann parses a literal without a minus sign as unsigned, and is_number_integer()
        // holds for both kinds. Without this test 9223372036854775808 would turn negative in the
        // conversion.
        if (found->is_number_unsigned() &&
            found->get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX)) {
            return false;
        }
        out = found->get<std::int64_t>();
        return true;
    }
    if (!found->is_number_float()) return false;
    const double value = found->get<double>();
    // So 3.0 is read as 3 and 3.5 is refused. The limit lies just below 2^63, about 9.22e18,
    // beyond which the cast would be undefined.
    if (!std::isfinite(value) || std::trunc(value) != value || std::fabs(value) >= 9.2e18) {
        return false;
    }
    out = static_cast<std::int64_t>(value);
    return true;
}

// Fails for a number outside the range of dateFromSecondsSince2001 as well as for a missing or
// mistyped one, and then leaves `out` untouched.
bool readDate(const json& object, const char* key, Clock::WallTime& out) {
    double seconds = 0;
    if (!readNumber(object, key, seconds)) return false;
    const auto date = dateFromSecondsSince2001(seconds);
    if (!date) return false;
    out = *date;
    return true;
}

// Members it does not know are ignored, while a missing or mistyped one fails the record and,
// through readArray, the whole index.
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
    // The only optional member: missing or null means no date, but a value of another type still
    // fails the record.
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

// One bad element fails the whole list. The records decoded before it remain in `out`, so the
// caller must discard that on false, as decodeLauncherIndex does with its local index.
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
    // stat follows symbolic links, so a link to a folder counts as that folder and gives its time.
    struct stat status {};
    if (::stat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) return std::nullopt;
    // Adds the nanoseconds before rounding: 1700000000 s and 500,000,000 ns give 1700000001.
    const long double seconds = static_cast<long double>(status.st_mtim.tv_sec) +
                                static_cast<long double>(status.st_mtim.tv_nsec) / 1e9L;
    return static_cast<double>(std::round(seconds));
}

}  // namespace

// The order of this list is also the order of the snapshots in the index.
std::vector<std::filesystem::path> launcherRoots(const ApplicationFolders& folders) {
    if (folders.usesDesktopEntries()) return folders.desktopEntryFolders;
    return {folders.applications, folders.systemApplications, folders.systemUtilities,
            folders.userApplications};
}

// A root that is missing or is no folder is left out rather than recorded with a zero time, so its
// appearing or vanishing changes the set of snapshots.
std::vector<LauncherRootSnapshot> currentRootSnapshots(const ApplicationFolders& folders) {
    std::vector<LauncherRootSnapshot> snapshots;
    for (const auto& root : launcherRoots(folders)) {
        if (const auto seconds = modificationSeconds(root)) {
            snapshots.push_back({root.string(), *seconds});
        }
    }
    return snapshots;
}

// Writes the version the index carries. decodeLauncherIndex accepts only currentVersion, so an
// index with another number can be encoded but not read back.
Expected<std::string> encodeLauncherIndex(const LauncherAppIndex& index) {
    return encodeIndex(index.version, index.generatedAt, index.rootSnapshots, index.apps);
}

std::optional<LauncherAppIndex> decodeLauncherIndex(std::string_view text) {
    // With exceptions off, malformed text gives a discarded value, which is no object and so fails
    // the next test.
    const json document = json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (!document.is_object()) return std::nullopt;
    LauncherAppIndex index;
    std::int64_t version = 0;
    // Checked before the other members, so that an index of another version is refused whatever
    // its layout.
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
    const Clock::WallTime generatedAt = services.clock->now();
    const auto snapshots = currentRootSnapshots(services.folders);
    Status status = createFolders(file.parent_path());
    if (status) {
        auto text = encodeIndex(LauncherAppIndex::currentVersion, generatedAt, snapshots, apps);
        // An encoding error skips the write, so a file from an earlier save stays as it was, and
        // the error joins the same log path as a failed write.
        status = text ? writeFileAtomically(file, *text) : Status(text.error());
    }
    if (!status) {
        AppDiagnostics::log("launcher_index_save_failed error=" + status.error().description);
    }
}

// A file that cannot be read and one whose content is refused look the same to the caller. Whether
// the snapshots still match the folders is not checked here.
std::optional<LauncherAppIndex> loadIndex(const std::filesystem::path& file) {
    const auto text = readWholeFile(file);
    if (!text) return std::nullopt;
    return decodeLauncherIndex(*text);
}

}  // namespace nuvek
