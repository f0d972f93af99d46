#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace nuvek {

// One property-list value with its type kept: a stored bool never reads back as an integer, so
// "a value of another type reads as absent" can hold.
struct PlistValue {
    using Data = std::vector<std::uint8_t>;
    using Date = std::chrono::system_clock::time_point;
    using Array = std::vector<PlistValue>;
    using Dictionary = std::map<std::string, PlistValue>;
    using Storage =
        std::variant<bool, std::int64_t, double, std::string, Data, Date, Array, Dictionary>;

    Storage storage;

    PlistValue() : storage(false) {}
    PlistValue(bool v) : storage(v) {}
    PlistValue(int v) : storage(std::int64_t{v}) {}
    PlistValue(std::int64_t v) : storage(v) {}
    PlistValue(double v) : storage(v) {}
    PlistValue(const char* v) : storage(std::string(v)) {}
    PlistValue(std::string v) : storage(std::move(v)) {}
    PlistValue(Data v) : storage(std::move(v)) {}
    PlistValue(Date v) : storage(v) {}
    PlistValue(Array v) : storage(std::move(v)) {}
    PlistValue(Dictionary v) : storage(std::move(v)) {}

    template <class T>
    bool is() const {
        return std::holds_alternative<T>(storage);
    }
    template <class T>
    const T* as() const {
        return std::get_if<T>(&storage);
    }

    bool operator==(const PlistValue&) const = default;
};

}  // namespace nuvek
