#include "platform/PlistCodec.h"

#include <plist/plist.h>

#include <cstdlib>
#include <limits>
#include <memory>

namespace nuvek {

namespace {

// libplist counts dates from 2001-01-01 00:00:00 UTC.
constexpr std::int64_t kMacEpochOffsetSeconds = 978307200;

struct PlistFree {
    void operator()(void* node) const { plist_free(node); }
};
using PlistPtr = std::unique_ptr<void, PlistFree>;

struct CharFree {
    void operator()(char* text) const { std::free(text); }
};
using OwnedChars = std::unique_ptr<char, CharFree>;

constexpr int kMaxDepth = 64;

std::optional<PlistValue> fromNode(plist_t node, int depth) {
    if (!node || depth > kMaxDepth) return std::nullopt;
    switch (plist_get_node_type(node)) {
        case PLIST_BOOLEAN: {
            std::uint8_t value = 0;
            plist_get_bool_val(node, &value);
            return PlistValue(value != 0);
        }
        case PLIST_UINT: {
            std::uint64_t value = 0;
            plist_get_uint_val(node, &value);
            // Negative integers come back as their two's complement.
            return PlistValue(static_cast<std::int64_t>(value));
        }
        case PLIST_REAL: {
            double value = 0;
            plist_get_real_val(node, &value);
            return PlistValue(value);
        }
        case PLIST_STRING:
        case PLIST_KEY: {
            char* raw = nullptr;
            plist_get_string_val(node, &raw);
            OwnedChars text(raw);
            return PlistValue(std::string(text ? text.get() : ""));
        }
        case PLIST_DATA: {
            char* raw = nullptr;
            std::uint64_t length = 0;
            plist_get_data_val(node, &raw, &length);
            OwnedChars bytes(raw);
            const auto* begin = reinterpret_cast<const std::uint8_t*>(bytes.get());
            return PlistValue(bytes ? PlistValue::Data(begin, begin + length) : PlistValue::Data{});
        }
        case PLIST_DATE: {
            std::int32_t seconds = 0, micros = 0;
            plist_get_date_val(node, &seconds, &micros);
            const auto since1970 = std::chrono::seconds(kMacEpochOffsetSeconds + seconds) +
                                   std::chrono::microseconds(micros);
            return PlistValue(PlistValue::Date(
                std::chrono::duration_cast<PlistValue::Date::duration>(since1970)));
        }
        case PLIST_ARRAY: {
            PlistValue::Array array;
            const std::uint32_t count = plist_array_get_size(node);
            array.reserve(count);
            for (std::uint32_t i = 0; i < count; ++i) {
                auto element = fromNode(plist_array_get_item(node, i), depth + 1);
                if (!element) return std::nullopt;
                array.push_back(std::move(*element));
            }
            return PlistValue(std::move(array));
        }
        case PLIST_DICT: {
            PlistValue::Dictionary dictionary;
            plist_dict_iter iterator = nullptr;
            plist_dict_new_iter(node, &iterator);
            for (;;) {
                char* rawKey = nullptr;
                plist_t item = nullptr;
                plist_dict_next_item(node, iterator, &rawKey, &item);
                OwnedChars key(rawKey);
                if (!item) break;
                auto value = fromNode(item, depth + 1);
                if (!value) {
                    std::free(iterator);
                    return std::nullopt;
                }
                dictionary.emplace(key ? key.get() : "", std::move(*value));
            }
            std::free(iterator);
            return PlistValue(std::move(dictionary));
        }
        case PLIST_UID: {
            // Keyed-archive references carry no meaning for settings; keep them as numbers
            // so one of them does not make the whole document unreadable.
            std::uint64_t value = 0;
            plist_get_uid_val(node, &value);
            return PlistValue(static_cast<std::int64_t>(value));
        }
        default:
            return std::nullopt;
    }
}

plist_t toNode(const PlistValue& value) {
    return std::visit(
        [](const auto& v) -> plist_t {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, bool>) {
                return plist_new_bool(v ? 1 : 0);
            } else if constexpr (std::is_same_v<T, std::int64_t>) {
                return plist_new_uint(static_cast<std::uint64_t>(v));
            } else if constexpr (std::is_same_v<T, double>) {
                return plist_new_real(v);
            } else if constexpr (std::is_same_v<T, std::string>) {
                return plist_new_string(v.c_str());
            } else if constexpr (std::is_same_v<T, PlistValue::Data>) {
                static const char kEmpty = 0;
                return plist_new_data(v.empty() ? &kEmpty : reinterpret_cast<const char*>(v.data()),
                                      v.size());
            } else if constexpr (std::is_same_v<T, PlistValue::Date>) {
                const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(
                                        v.time_since_epoch())
                                        .count() -
                                    kMacEpochOffsetSeconds * 1'000'000;
                std::int64_t seconds = micros / 1'000'000;
                std::int64_t rest = micros % 1'000'000;
                if (rest < 0) {
                    rest += 1'000'000;
                    --seconds;
                }
                // The format keeps 32-bit seconds: pin dates outside 1933-2069 to the ends
                // rather than letting them wrap.
                constexpr std::int64_t kLow = std::numeric_limits<std::int32_t>::min();
                constexpr std::int64_t kHigh = std::numeric_limits<std::int32_t>::max();
                if (seconds < kLow || seconds > kHigh) {
                    seconds = seconds < kLow ? kLow : kHigh;
                    rest = 0;
                }
                return plist_new_date(static_cast<std::int32_t>(seconds),
                                      static_cast<std::int32_t>(rest));
            } else if constexpr (std::is_same_v<T, PlistValue::Array>) {
                plist_t array = plist_new_array();
                for (const auto& element : v) plist_array_append_item(array, toNode(element));
                return array;
            } else {
                plist_t dictionary = plist_new_dict();
                for (const auto& [key, element] : v) {
                    plist_dict_set_item(dictionary, key.c_str(), toNode(element));
                }
                return dictionary;
            }
        },
        value.storage);
}

}  // namespace

Expected<PlistValue> parsePropertyList(std::string_view bytes) {
    if (bytes.empty() || bytes.size() > std::numeric_limits<std::uint32_t>::max()) {
        return Error{"属性列表为空或过大。"};
    }
    plist_t raw = nullptr;
    plist_from_memory(bytes.data(), static_cast<std::uint32_t>(bytes.size()), &raw);
    PlistPtr root(raw);
    if (!root) return Error{"不是有效的属性列表。"};
    auto value = fromNode(root.get(), 0);
    if (!value) return Error{"属性列表包含无法识别的内容。"};
    return std::move(*value);
}

std::string xmlPropertyList(const PlistValue& value) {
    PlistPtr root(toNode(value));
    char* raw = nullptr;
    std::uint32_t length = 0;
    plist_to_xml(root.get(), &raw, &length);
    OwnedChars xml(raw);
    return xml ? std::string(xml.get(), length) : std::string();
}

}  // namespace nuvek
