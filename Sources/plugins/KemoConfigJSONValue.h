#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/PlistValue.h"

namespace nuvek {

// One JSON value of a configuration's settings, with Boolean, integer and real kept apart: true
// is a Boolean, 3 an integer, 2.7 and 3.0 reals.
struct KemoConfigJSONValue {
    struct Null {
        bool operator==(const Null&) const = default;
    };
    using Array = std::vector<KemoConfigJSONValue>;
    using Object = std::map<std::string, KemoConfigJSONValue>;
    using Storage = std::variant<Null, bool, std::int64_t, double, std::string, Array, Object>;

    Storage storage;

    KemoConfigJSONValue() : storage(Null{}) {}
    KemoConfigJSONValue(bool v) : storage(v) {}
    KemoConfigJSONValue(int v) : storage(std::int64_t{v}) {}
    KemoConfigJSONValue(std::int64_t v) : storage(v) {}
    KemoConfigJSONValue(double v) : storage(v) {}
    KemoConfigJSONValue(const char* v) : storage(std::string(v)) {}
    KemoConfigJSONValue(std::string v) : storage(std::move(v)) {}
    KemoConfigJSONValue(Array v) : storage(std::move(v)) {}
    KemoConfigJSONValue(Object v) : storage(std::move(v)) {}

    template <class T>
    const T* as() const {
        return std::get_if<T>(&storage);
    }
    bool isNull() const { return std::holds_alternative<Null>(storage); }

    // Decoding tries null, Boolean, integer, real, text, list, object in that order. An integer
    // outside the signed 64-bit range reads as a real.
    static KemoConfigJSONValue fromJson(const nlohmann::json& value);
    nlohmann::json toJson() const;
    // The user-defaults form: scalars as themselves, a list without its elements that have
    // none; objects and null have none.
    std::optional<PlistValue> propertyListValue() const;

    bool operator==(const KemoConfigJSONValue&) const = default;
};

}  // namespace nuvek
