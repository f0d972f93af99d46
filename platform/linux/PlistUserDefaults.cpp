/*
 * Keeps one settings domain as a map in memory and rewrites its whole property-list file after
 * each change, or once at the end of a batch. writeMutex_ puts changes and their writes in one
 * order and also guards the batch state; mutex_ guards the values and errors that readers see.
 * Where both are needed, writeMutex_ is taken first. mutex_ is released before encoding and disk
 * work, so readers do not wait for the file. Values are brought to their stored form on the way
 * in, so memory matches what a later load gives.
 */
#include "platform/linux/PlistUserDefaults.h"

#include <time.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <limits>
#include <utility>

#include "platform/FileIO.h"
#include "platform/PlistCodec.h"

namespace nuvek {

namespace fs = std::filesystem;

namespace {

// Seconds from 1970-01-01 to 2001-01-01, where property-list dates count from.
constexpr std::int64_t referenceDateOffset = 978'307'200;

// A date as the file keeps it: whole seconds since the reference date, in 32 bits.
PlistValue::Date storableDate(PlistValue::Date date) {
    // floor() rounds towards the past, also before 1970: 978307201.7 s since 1970 becomes
    // 978307201, which is 1 s after the reference date.
    const std::int64_t sinceReference =
        std::chrono::floor<std::chrono::seconds>(date).time_since_epoch().count() -
        referenceDateOffset;
    // The range reaches about 68 years either side of 2001, so a date in 2100 is kept as one in
    // January 2069.
    const std::int64_t kept =
        std::clamp<std::int64_t>(sinceReference, std::numeric_limits<std::int32_t>::min(),
                                 std::numeric_limits<std::int32_t>::max());
    return PlistValue::Date(std::chrono::duration_cast<PlistValue::Date::duration>(
        std::chrono::seconds(kept + referenceDateOffset)));
}

// The value as it will read back from the file.
PlistValue storable(PlistValue value) {
    if (auto* date = std::get_if<PlistValue::Date>(&value.storage)) {
        *date = storableDate(*date);
    } else if (auto* array = std::get_if<PlistValue::Array>(&value.storage)) {
        // Dates may sit at any depth, so arrays and dictionaries are converted recursively.
        for (auto& element : *array) element = storable(std::move(element));
    } else if (auto* dictionary = std::get_if<PlistValue::Dictionary>(&value.storage)) {
        for (auto& entry : *dictionary) entry.second = storable(std::move(entry.second));
    }
    return value;
}

// Why `value` cannot be kept: one the file cannot hold would make every later write of the
// domain fail.
std::optional<Error> unstorable(std::string_view key, const PlistValue& value) {
    // Encodes the value alone in a dictionary with its key, so the error can name the setting at
    // fault.
    auto encoded = encodePropertyList(PlistValue::Dictionary{{std::string(key), value}});
    if (encoded) return std::nullopt;
    return Error{"设置“" + std::string(key) + "”无法保存：" + encoded.error().description};
}

std::string quotedName(const fs::path& file) {
    return "“" + file.filename().string() + "”";
}

}  // namespace

fs::path PlistUserDefaults::fileFor(const Paths& paths, std::string_view domain) {
    return paths.preferences / (std::string(domain) + ".plist");
}

std::shared_ptr<PlistUserDefaults> PlistUserDefaults::open(const Paths& paths,
                                                           std::string_view domain,
                                                           std::shared_ptr<const Clock> clock) {
    return std::make_shared<PlistUserDefaults>(fileFor(paths, domain), std::move(clock));
}

PlistUserDefaults::PlistUserDefaults(fs::path file, std::shared_ptr<const Clock> clock)
    : file_(std::move(file)), clock_(std::move(clock)) {
    auto content = readWholeFile(file_);
    if (!content) {
        // Missing (or a folder on the way missing) is an empty domain; any other failure may
        // hide values, so the file is kept before it is replaced.
        const int code = content.error().code;
        // ENOTDIR means that a part of the path is not a folder, so no settings file can exist
        // there.
        if (code != ENOENT && code != ENOTDIR) {
            loadError_ = content.error();
            unreadableFileNeedsCopy_ = true;
        } else {
            firstWrite_ = Durability::rebuildableWhenNew;
        }
        return;
    }
    auto parsed = parsePropertyList(*content);
    // Null for a failed parse and also for a valid list whose root is not a dictionary; the two
    // differ only in the reason given.
    const auto* domain = parsed ? parsed->as<PlistValue::Dictionary>() : nullptr;
    if (!domain) {
        const std::string why = parsed ? "内容不是字典。" : parsed.error().description;
        loadError_ = Error{"设置文件" + quotedName(file_) + "无法读取：" + why, 0};
        unreadableFileNeedsCopy_ = true;
        return;
    }
    for (const auto& [key, value] : *domain) values_.emplace(key, storable(value));
}

std::optional<PlistValue> PlistUserDefaults::object(std::string_view key) const {
    std::lock_guard lock(mutex_);
    auto found = values_.find(key);
    if (found == values_.end()) return std::nullopt;
    return found->second;
}

// Applies one change and writes the domain, or only notes the change while a batch is open.
// `refused` is the error for values the caller left out of the change.
template <class Change>
void PlistUserDefaults::changeAndWrite(Change change, std::optional<Error> refused) {
    std::lock_guard writing(writeMutex_);
    PlistValue::Dictionary domain;
    {
        std::lock_guard lock(mutex_);
        change(values_);
        if (batchDepth_ > 0) {
            batchChanged_ = true;
            if (refused) batchRefused_ = refused;
        } else {
            // A copy taken under the lock, so write() can work on it while readers go on using
            // values_.
            domain.insert(values_.begin(), values_.end());
        }
    }
    // Reading batchDepth_ without mutex_ is sound because writeMutex_, under which it changes, is
    // still held.
    if (batchDepth_ > 0) return;
    write(std::move(domain));
    if (refused) {
        std::lock_guard lock(mutex_);
        // Set after write(), which replaces lastWriteError_ and would otherwise erase the refusal.
        lastWriteError_ = std::move(refused);
    }
}

void PlistUserDefaults::beginWriteBatch() {
    std::lock_guard writing(writeMutex_);
    ++batchDepth_;
}

void PlistUserDefaults::endWriteBatch() {
    std::lock_guard writing(writeMutex_);
    // An end without a begin is ignored. With two nested batches the first end lowers the depth
    // from 2 to 1 and returns; the second reaches 0 and writes.
    if (batchDepth_ == 0 || --batchDepth_ > 0) return;
    std::optional<Error> refused = std::exchange(batchRefused_, std::nullopt);
    // A batch with refusals but no change needs no write; set() and setValues() have already put
    // the refusal in lastWriteError_.
    if (!std::exchange(batchChanged_, false)) return;
    PlistValue::Dictionary domain;
    {
        std::lock_guard lock(mutex_);
        domain.insert(values_.begin(), values_.end());
    }
    write(std::move(domain));
    // As for a single change: a value that was not kept is the error, whatever the write did.
    if (refused) {
        std::lock_guard lock(mutex_);
        lastWriteError_ = std::move(refused);
    }
}

void PlistUserDefaults::set(std::string_view key, PlistValue value) {
    PlistValue stored = storable(std::move(value));
    // A refused value leaves the key's earlier value in place and starts no write. Inside a batch
    // the error is also kept in batchRefused_, since the write at the end would clear it.
    if (auto refused = unstorable(key, stored)) {
        std::lock_guard writing(writeMutex_);
        std::lock_guard lock(mutex_);
        if (batchDepth_ > 0) batchRefused_ = refused;
        lastWriteError_ = std::move(refused);
        return;
    }
    changeAndWrite(
        [&](Values& values) { values.insert_or_assign(std::string(key), std::move(stored)); });
}

// Keeps what can be stored and refuses the rest, with one write for all of it. If several values
// are refused, the last one's error remains.
void PlistUserDefaults::setValues(PlistValue::Dictionary values) {
    std::optional<Error> refused;
    PlistValue::Dictionary kept;
    for (auto& [key, value] : values) {
        PlistValue stored = storable(std::move(value));
        if (auto why = unstorable(key, stored)) {
            refused = std::move(why);
        } else {
            kept.insert_or_assign(key, std::move(stored));
        }
    }
    if (kept.empty()) {
        // An empty input ends here without a write and leaves the last error as it was.
        if (!refused) return;
        std::lock_guard writing(writeMutex_);
        std::lock_guard lock(mutex_);
        if (batchDepth_ > 0) batchRefused_ = refused;
        lastWriteError_ = std::move(refused);
        return;
    }
    changeAndWrite(
        [&](Values& current) {
            for (auto& [key, value] : kept) current.insert_or_assign(key, std::move(value));
        },
        std::move(refused));
}

// Removing a key that is absent still writes the file.
void PlistUserDefaults::remove(std::string_view key) {
    changeAndWrite([&](Values& values) {
        if (auto found = values.find(key); found != values.end()) values.erase(found);
    });
}

std::optional<Error> PlistUserDefaults::lastWriteError() const {
    std::lock_guard lock(mutex_);
    return lastWriteError_;
}

std::optional<Error> PlistUserDefaults::loadError() const {
    std::lock_guard lock(mutex_);
    return loadError_;
}

// Call with writeMutex_ held and mutex_ free, as mutex_ is taken at the end. A failure leaves the
// values in memory, and since each write holds the whole domain, the next one that succeeds saves
// them too.
void PlistUserDefaults::write(PlistValue::Dictionary domain) {
    std::optional<Error> failure;
    if (unreadableFileNeedsCopy_) {
        auto copy = keepUnreadableCopy(file_, copyTimestamp());
        // A file that has gone meanwhile needs no copy.
        if (copy || copy.error().code == ENOENT) {
            unreadableFileNeedsCopy_ = false;
        } else {
            // Without the copy the file is not replaced. The flag stays set, so the next write
            // tries the copy again.
            failure = copy.error();
        }
    }
    const std::string document =
        failure ? std::string() : xmlPropertyList(PlistValue(std::move(domain)));
    if (!failure && document.empty()) {
        failure = Error{"无法生成设置文件" + quotedName(file_) + "。", 0};
    }
    if (!failure) {
        // The exchange gives the constructor's durability to the first attempt only; later ones
        // use synced, even if the first failed.
        if (Status written = writeFileAtomically(file_, document, std::nullopt,
                                                 std::exchange(firstWrite_, Durability::synced));
            !written) {
            failure = written.error();
        }
    }
    std::lock_guard lock(mutex_);
    // Success stores an empty value here, which clears the error of an earlier write.
    lastWriteError_ = std::move(failure);
}

std::string PlistUserDefaults::copyTimestamp() const {
    // Without a clock the system time is used.
    return fileTimestamp(clock_ ? clock_->now() : std::chrono::system_clock::now());
}

}  // namespace nuvek
