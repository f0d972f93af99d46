#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Expected.h"
#include "platform/PlistValue.h"

namespace nuvek {

// The outcome of a typed read: the value, or why there is none. Callers that treat "stored with
// another type" like "absent" use valueOr(); those that must tell them apart ask.
template <class T>
class DefaultsRead {
  public:
    static DefaultsRead found(T value) { return DefaultsRead(std::move(value), false); }
    static DefaultsRead absent() { return DefaultsRead(std::nullopt, false); }
    static DefaultsRead wrongType() { return DefaultsRead(std::nullopt, true); }

    bool hasValue() const { return value_.has_value(); }
    explicit operator bool() const { return hasValue(); }
    bool isAbsent() const { return !value_ && !wrongType_; }
    bool isWrongType() const { return wrongType_; }
    const T& value() const { return *value_; }
    const T& operator*() const { return *value_; }
    T valueOr(T fallback) const { return value_ ? *value_ : std::move(fallback); }

  private:
    DefaultsRead(std::optional<T> value, bool wrongType)
        : value_(std::move(value)), wrongType_(wrongType) {}
    std::optional<T> value_;
    bool wrongType_;
};

// One user-defaults domain: small settings by key. Safe to use from any thread; every change is
// persisted before the call returns, except inside a write batch (UserDefaultsBatch).
class UserDefaults {
  public:
    virtual ~UserDefaults() = default;

    virtual std::optional<PlistValue> object(std::string_view key) const = 0;
    virtual void set(std::string_view key, PlistValue value) = 0;
    // Sets several values as one change, so that a domain kept in a file is written once for
    // them all; each is kept or refused as set() would.
    virtual void setValues(PlistValue::Dictionary values) {
        for (auto& entry : values) set(entry.first, std::move(entry.second));
    }
    virtual void remove(std::string_view key) = 0;
    // The error of the last failed write, if the last write failed (values stay in memory).
    virtual std::optional<Error> lastWriteError() const = 0;
    // Why the stored domain could not be read when it was opened (it then starts empty); absent
    // when it was read, did not exist, or lives in memory only.
    virtual std::optional<Error> loadError() const { return std::nullopt; }
    // Between the two, changes are kept in memory (and read back) but persisted together when
    // the outermost batch ends; lastWriteError() then tells how that write went, or names a
    // value the batch did not keep. A batch holds back every change to the domain, from any
    // thread, not only its caller's. Use UserDefaultsBatch rather than calling these.
    virtual void beginWriteBatch() {}
    virtual void endWriteBatch() {}

    // Strict typed reads: only a value stored with that type is found.
    DefaultsRead<bool> boolValue(std::string_view key) const { return read<bool>(key); }
    DefaultsRead<std::int64_t> integerValue(std::string_view key) const {
        return read<std::int64_t>(key);
    }
    // A real, or an integer read as a real.
    DefaultsRead<double> doubleValue(std::string_view key) const;
    DefaultsRead<std::string> stringValue(std::string_view key) const {
        return read<std::string>(key);
    }
    DefaultsRead<PlistValue::Data> dataValue(std::string_view key) const {
        return read<PlistValue::Data>(key);
    }
    DefaultsRead<PlistValue::Date> dateValue(std::string_view key) const {
        return read<PlistValue::Date>(key);
    }
    DefaultsRead<PlistValue::Dictionary> dictionaryValue(std::string_view key) const {
        return read<PlistValue::Dictionary>(key);
    }
    // An array whose every element is a string.
    DefaultsRead<std::vector<std::string>> stringArray(std::string_view key) const;

    bool hasValue(std::string_view key) const { return object(key).has_value(); }
    void setStringArray(std::string_view key, const std::vector<std::string>& values);

  private:
    template <class T>
    DefaultsRead<T> read(std::string_view key) const {
        auto value = object(key);
        if (!value) return DefaultsRead<T>::absent();
        if (const T* typed = value->as<T>()) return DefaultsRead<T>::found(*typed);
        return DefaultsRead<T>::wrongType();
    }
};

inline DefaultsRead<double> UserDefaults::doubleValue(std::string_view key) const {
    auto value = object(key);
    if (!value) return DefaultsRead<double>::absent();
    if (const double* real = value->as<double>()) return DefaultsRead<double>::found(*real);
    if (const std::int64_t* integer = value->as<std::int64_t>()) {
        return DefaultsRead<double>::found(static_cast<double>(*integer));
    }
    return DefaultsRead<double>::wrongType();
}

inline DefaultsRead<std::vector<std::string>> UserDefaults::stringArray(
    std::string_view key) const {
    auto value = object(key);
    if (!value) return DefaultsRead<std::vector<std::string>>::absent();
    const auto* array = value->as<PlistValue::Array>();
    if (!array) return DefaultsRead<std::vector<std::string>>::wrongType();
    std::vector<std::string> strings;
    strings.reserve(array->size());
    for (const auto& element : *array) {
        const auto* text = element.as<std::string>();
        if (!text) return DefaultsRead<std::vector<std::string>>::wrongType();
        strings.push_back(*text);
    }
    return DefaultsRead<std::vector<std::string>>::found(std::move(strings));
}

inline void UserDefaults::setStringArray(std::string_view key,
                                         const std::vector<std::string>& values) {
    PlistValue::Array array(values.begin(), values.end());
    set(key, PlistValue(std::move(array)));
}

// A run of changes made at once (the settings a start-up fills in) written as one change instead
// of one file write each.
class UserDefaultsBatch {
  public:
    explicit UserDefaultsBatch(UserDefaults& defaults) : defaults_(defaults) {
        defaults_.beginWriteBatch();
    }
    ~UserDefaultsBatch() { defaults_.endWriteBatch(); }
    UserDefaultsBatch(const UserDefaultsBatch&) = delete;
    UserDefaultsBatch& operator=(const UserDefaultsBatch&) = delete;

  private:
    UserDefaults& defaults_;
};

}  // namespace nuvek
