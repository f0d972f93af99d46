/*
 * Converts setting values between parsed JSON, the variant the importer works with, and the
 * property-list form that user defaults take. All three conversions walk lists recursively. The
 * two JSON directions keep objects and nulls, while the property-list direction has no form for
 * them and reports that with nullopt.
 */
#include "plugins/KemoConfigJSONValue.h"

#include <nlohmann/json.hpp>

namespace nuvek {

using nlohmann::json;

KemoConfigJSONValue KemoConfigJSONValue::fromJson(const json& value) {
    switch (value.type()) {
        case json::value_t::null:
        case json::value_t::discarded:
            return {};
        case json::value_t::boolean:
            return value.get<bool>();
        case json::value_t::number_integer:
            return value.get<std::int64_t>();
        // nlohmann's parser stores non-negative integers as unsigned, so a plain 3 arrives here,
        // not in the case above. Up to 9223372036854775807 the value stays an integer;
        // 9223372036854775808 no longer fits and becomes a real, which may lose low digits.
        case json::value_t::number_unsigned: {
            const auto unsignedValue = value.get<std::uint64_t>();
            if (unsignedValue <= static_cast<std::uint64_t>(INT64_MAX))
                return static_cast<std::int64_t>(unsignedValue);
            return static_cast<double>(unsignedValue);
        }
        case json::value_t::number_float:
            return value.get<double>();
        case json::value_t::string:
            return value.get<std::string>();
        case json::value_t::array: {
            Array elements;
            elements.reserve(value.size());
            for (const auto& element : value) elements.push_back(fromJson(element));
            return elements;
        }
        case json::value_t::object: {
            Object members;
            for (const auto& [key, member] : value.items()) members.emplace(key, fromJson(member));
            return members;
        }
        case json::value_t::binary:
            break;
    }
    // Binary values have no counterpart in the variant and read as null.
    return {};
}

json KemoConfigJSONValue::toJson() const {
    return std::visit(
        [](const auto& payload) -> json {
            using T = std::decay_t<decltype(payload)>;
            if constexpr (std::is_same_v<T, Null>) {
                return nullptr;
            } else if constexpr (std::is_same_v<T, Array>) {
                // Starting from json::array() makes an empty list come out as []; a
                // default-constructed json would come out as null. The object branch does the same
                // for {}.
                json array = json::array();
                for (const auto& element : payload) array.push_back(element.toJson());
                return array;
            } else if constexpr (std::is_same_v<T, Object>) {
                json object = json::object();
                for (const auto& [key, member] : payload) object[key] = member.toJson();
                return object;
            } else {
                return payload;
            }
        },
        storage);
}

std::optional<PlistValue> KemoConfigJSONValue::propertyListValue() const {
    return std::visit(
        [](const auto& payload) -> std::optional<PlistValue> {
            using T = std::decay_t<decltype(payload)>;
            if constexpr (std::is_same_v<T, Null> || std::is_same_v<T, Object>) {
                return std::nullopt;
            } else if constexpr (std::is_same_v<T, Array>) {
                PlistValue::Array elements;
                for (const auto& element : payload) {
                    // Elements without a property-list form are dropped and later ones move up:
                    // [1, null, {"a": 2}, "x"] becomes [1, "x"]. A nested list is kept even when
                    // emptied, so [[null]] becomes [[]].
                    if (auto converted = element.propertyListValue())
                        elements.push_back(std::move(*converted));
                }
                return PlistValue(std::move(elements));
            } else {
                return PlistValue(payload);
            }
        },
        storage);
}

}  // namespace nuvek
