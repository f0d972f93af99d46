#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Clock.h"
#include "platform/FileIO.h"
#include "platform/Paths.h"
#include "platform/UserDefaults.h"

namespace nuvek {

// One user-defaults domain kept as a property list in XML form, the way macOS keeps
// ~/Library/Preferences/<domain>.plist (binary files are read too). Every value keeps its type.
//
// The file is read once, at construction. Every change rewrites the whole domain atomically
// before the call returns (inside a write batch, once when the batch ends); a write that fails
// keeps the value in memory and is reported by lastWriteError(). A file that exists but cannot be
// read reads as an empty domain and is copied aside ("<domain>.unreadable-<time>.plist") before the
// first write replaces it; while that copy cannot be made, nothing is written.
//
// Dates are kept to the whole second between 1932-12-13 and 2069-01-19 (what the XML file holds);
// a date is rounded down into that range when it is set or read from the file, so a value reads
// back the same before and after a restart, and a domain read can always be written again. A
// value holding text with U+0000, which no XML file can hold, is refused: it is not kept and
// lastWriteError() says why.
class PlistUserDefaults final : public UserDefaults {
  public:
    // The application's own domain.
    static constexpr std::string_view standardDomain = "cn.vorn.nuvek.hotkeys";

    // <preferences>/<domain>.plist
    static std::filesystem::path fileFor(const Paths& paths, std::string_view domain);

    // A domain of the user in `paths`: the application's own or another application's (read it
    // the same way; nothing is written unless a value is set). `clock` stamps the copy of an
    // unreadable file; without one the system's wall clock is used.
    static std::shared_ptr<PlistUserDefaults> open(const Paths& paths, std::string_view domain,
                                                   std::shared_ptr<const Clock> clock = nullptr);

    explicit PlistUserDefaults(std::filesystem::path file,
                               std::shared_ptr<const Clock> clock = nullptr);

    std::optional<PlistValue> object(std::string_view key) const override;
    void set(std::string_view key, PlistValue value) override;
    void setValues(PlistValue::Dictionary values) override;
    void remove(std::string_view key) override;
    std::optional<Error> lastWriteError() const override;

    // Why the file could not be read at construction; absent when it was read or did not exist.
    std::optional<Error> loadError() const override;
    void beginWriteBatch() override;
    void endWriteBatch() override;
    const std::filesystem::path& file() const { return file_; }

  private:
    using Values = std::map<std::string, PlistValue, std::less<>>;

    // Applies `change` to the values, then writes the whole domain; `refused` (a value that was
    // not kept) is then the last write's error, whatever the write did.
    template <class Change>
    void changeAndWrite(Change change, std::optional<Error> refused = std::nullopt);
    // Writes the whole domain; the caller holds writeMutex_.
    void write(PlistValue::Dictionary domain);
    std::string copyTimestamp() const;

    const std::filesystem::path file_;
    const std::shared_ptr<const Clock> clock_;

    mutable std::mutex mutex_;  // guards values_, lastWriteError_ and loadError_
    Values values_;
    std::optional<Error> lastWriteError_;
    std::optional<Error> loadError_;

    // Held across a whole change, from updating values_ to the file's rename, so that the file
    // always ends with the latest change. Readers never wait for it.
    std::mutex writeMutex_;  // guards unreadableFileNeedsCopy_, firstWrite_ and the batch's state
    bool unreadableFileNeedsCopy_ = false;
    // A missing file is a first start: its first write holds what the program fills in, which a
    // start after a crash fills in again (see Durability).
    Durability firstWrite_ = Durability::synced;
    int batchDepth_ = 0;
    bool batchChanged_ = false;
    std::optional<Error> batchRefused_;  // the last value a batch did not keep
};

}  // namespace nuvek
