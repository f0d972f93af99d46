#include "platform/PlistCodec.h"

#include <plist/plist.h>
#include <pthread.h>

#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>

namespace nuvek {

namespace {

using Date = PlistValue::Date;
using Micros = std::chrono::microseconds;

// Property-list dates count from 2001-01-01 00:00:00 UTC.
constexpr std::int64_t kReferenceDateSeconds = 978'307'200;
constexpr std::int64_t kReferenceDateMicros = kReferenceDateSeconds * 1'000'000;
// libplist 2.2 makes a date from 32-bit seconds, so that is the span a written date can have.
constexpr std::int64_t kFirstWritableSecond = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kLastWritableSecond = std::numeric_limits<std::int32_t>::max();

constexpr int kMaxDepth = 64;

const char* const kUnrecognised = "属性列表包含无法识别的内容。";
const char* const kNulInText = "属性列表中的文字含有空字符（U+0000）。";
const char* const kUnreadableDate = "属性列表中的日期超出能读取的范围。";

struct PlistFree {
    void operator()(void* node) const { plist_free(node); }
};
using PlistPtr = std::unique_ptr<void, PlistFree>;

// What libplist hands out with malloc: texts, buffers and dictionary iterators.
struct MallocFree {
    void operator()(void* memory) const { std::free(memory); }
};
using OwnedChars = std::unique_ptr<char, MallocFree>;

// ---------------------------------------------------------------- reading

bool holdsNul(const char* text, std::size_t length) {
    return std::memchr(text, 0, length) != nullptr;
}

Expected<PlistValue> stringOf(plist_t node) {
    std::uint64_t length = 0;
    const char* text = plist_get_string_ptr(node, &length);
    if (!text) return PlistValue(std::string());
    if (holdsNul(text, length)) return Error{kNulInText};
    return PlistValue(std::string(text, length));
}

// libplist 2.2 has no length-aware getter for keys, and its getter aborts the process on a key
// whose length disagrees with its C string, which U+0000 in a binary list's UTF-16 makes. Its
// XML writer copies a key by length, so a NUL shows there first.
Expected<std::string> keyOf(plist_t item) {
    plist_t keyNode = plist_dict_item_get_key(item);
    if (!keyNode) return Error{kUnrecognised};
    char* rawXml = nullptr;
    std::uint32_t xmlLength = 0;
    plist_to_xml(keyNode, &rawXml, &xmlLength);
    OwnedChars xml(rawXml);
    if (!xml) return Error{kUnrecognised};
    if (holdsNul(xml.get(), xmlLength)) return Error{kNulInText};
    char* rawKey = nullptr;
    plist_get_key_val(keyNode, &rawKey);
    OwnedChars key(rawKey);
    return std::string(key ? key.get() : "");
}

// libplist 2.2 keeps a date as a double of seconds but hands it out only as 32-bit seconds, with
// the sign of a fraction lost. A binary list of the one node holds the double as it is: the date
// marker 0x33 right after the 8-byte header, then eight big-endian bytes.
std::optional<double> dateSeconds(plist_t node) {
    char* rawBytes = nullptr;
    std::uint32_t length = 0;
    plist_to_bin(node, &rawBytes, &length);
    OwnedChars bytes(rawBytes);
    constexpr std::size_t kHeader = 8;
    if (!bytes || length < kHeader + 9 ||
        static_cast<unsigned char>(bytes.get()[kHeader]) != 0x33) {
        return std::nullopt;
    }
    std::uint64_t bits = 0;
    for (std::size_t i = kHeader + 1; i < kHeader + 9; ++i) {
        bits = bits << 8 | static_cast<unsigned char>(bytes.get()[i]);
    }
    return std::bit_cast<double>(bits);
}

// To the nearest microsecond: within the writable span a double holds the microseconds that
// were written (their error is below a quarter microsecond there).
Expected<PlistValue> dateOf(plist_t node) {
    const auto seconds = dateSeconds(node);
    if (!seconds) return Error{kUnrecognised};
    constexpr std::int64_t kEarliest =
        std::chrono::ceil<Micros>(Date::duration::min()).count() - kReferenceDateMicros;
    constexpr std::int64_t kLatest =
        std::chrono::floor<Micros>(Date::duration::max()).count() - kReferenceDateMicros;
    const double micros = std::nearbyint(*seconds * 1e6);
    // Also false for NaN.
    if (!(std::fabs(micros) < 0x1p62)) return Error{kUnreadableDate};
    const auto whole = static_cast<std::int64_t>(micros);
    if (whole < kEarliest || whole > kLatest) return Error{kUnreadableDate};
    return PlistValue(
        Date(std::chrono::duration_cast<Date::duration>(Micros(whole + kReferenceDateMicros))));
}

Expected<PlistValue> fromNode(plist_t node, int depth) {
    if (!node || depth > kMaxDepth) return Error{kUnrecognised};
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
            return stringOf(node);
        case PLIST_DATA: {
            std::uint64_t length = 0;
            const char* bytes = plist_get_data_ptr(node, &length);
            const auto* begin = reinterpret_cast<const std::uint8_t*>(bytes);
            return PlistValue(bytes ? PlistValue::Data(begin, begin + length) : PlistValue::Data{});
        }
        case PLIST_DATE:
            return dateOf(node);
        case PLIST_ARRAY: {
            PlistValue::Array array;
            const std::uint32_t count = plist_array_get_size(node);
            array.reserve(count);
            for (std::uint32_t i = 0; i < count; ++i) {
                auto element = fromNode(plist_array_get_item(node, i), depth + 1);
                if (!element) return element.error();
                array.push_back(std::move(element).value());
            }
            return PlistValue(std::move(array));
        }
        case PLIST_DICT: {
            PlistValue::Dictionary dictionary;
            plist_dict_iter rawIterator = nullptr;
            plist_dict_new_iter(node, &rawIterator);
            std::unique_ptr<void, MallocFree> iterator(rawIterator);
            for (;;) {
                plist_t item = nullptr;
                plist_dict_next_item(node, rawIterator, nullptr, &item);
                if (!item) break;
                auto key = keyOf(item);
                if (!key) return key.error();
                auto value = fromNode(item, depth + 1);
                if (!value) return value.error();
                dictionary.emplace(std::move(key).value(), std::move(value).value());
            }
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
            return Error{kUnrecognised};
    }
}

Expected<PlistValue> parseOnThisStack(std::string_view bytes) {
    plist_t raw = nullptr;
    plist_from_memory(bytes.data(), static_cast<std::uint32_t>(bytes.size()), &raw);
    PlistPtr root(raw);
    if (!root) return Error{"不是有效的属性列表。"};
    return fromNode(root.get(), 0);
}

// libplist builds and frees a tree recursively, so a document nested some ten thousand levels
// deep overflows an ordinary stack. A document that can nest that deep is parsed on a thread
// whose stack grows with its size; the stack is reserved, and only the part used is touched.
constexpr std::size_t kSmallDocument = 64 * 1024;

Expected<PlistValue> parseOnLargeStack(std::string_view bytes) {
    struct Job {
        std::string_view bytes;
        std::optional<Expected<PlistValue>> result;
    } job{bytes, std::nullopt};
    const std::size_t stackBytes = (std::size_t{8} << 20) + bytes.size() * 64;
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    const bool sized = pthread_attr_setstacksize(&attributes, stackBytes) == 0;
    pthread_t thread;
    const bool started = sized && pthread_create(
                                      &thread, &attributes,
                                      [](void* context) -> void* {
                                          auto* running = static_cast<Job*>(context);
                                          running->result.emplace(parseOnThisStack(running->bytes));
                                          return nullptr;
                                      },
                                      &job) == 0;
    pthread_attr_destroy(&attributes);
    if (!started) return Error{"属性列表过大，无法读取。"};
    pthread_join(thread, nullptr);
    return std::move(*job.result);
}

// ---------------------------------------------------------------- writing

// RFC 3629: no overlong forms, no surrogates, nothing past U+10FFFF.
bool isUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        unsigned char low = 0x80, high = 0xBF;  // the bounds of the second byte
        if (lead < 0x80) {
            ++i;
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        } else {
            return false;
        }
        if (text.size() - i < length) return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF)) return false;
        }
        i += length;
    }
    return true;
}

// XML keeps a text's bytes as they are; the binary form turns them into UTF-16 first.
std::optional<Error> unwritableText(std::string_view text, PlistFormat format) {
    if (holdsNul(text.data(), text.size())) {
        return Error{"文字含有空字符（U+0000），无法写入属性列表。"};
    }
    if (format == PlistFormat::binary && !isUtf8(text)) {
        return Error{"文字不是有效的 UTF-8，无法写入二进制属性列表。"};
    }
    return std::nullopt;
}

Expected<PlistPtr> dateNode(Date date, PlistFormat format) {
    const auto whole = std::chrono::floor<std::chrono::seconds>(date.time_since_epoch());
    const auto fraction = date.time_since_epoch() - whole;
    const std::int64_t seconds = whole.count() - kReferenceDateSeconds;
    if (seconds < kFirstWritableSecond || seconds > kLastWritableSecond) {
        return Error{"日期超出属性列表能保存的范围（1932-12-13 至 2069-01-19）。"};
    }
    // libplist's XML writer drops the fraction of a second.
    if (format == PlistFormat::xml && fraction.count() != 0) {
        return Error{"XML 属性列表只能保存整秒的日期。"};
    }
    if (fraction % Micros(1) != Date::duration::zero()) {
        return Error{"属性列表只能保存精确到微秒的日期。"};
    }
    return PlistPtr(plist_new_date(
        static_cast<std::int32_t>(seconds),
        static_cast<std::int32_t>(std::chrono::duration_cast<Micros>(fraction).count())));
}

Expected<PlistPtr> toNode(const PlistValue& value, PlistFormat format);

Expected<PlistPtr> containerNode(const PlistValue::Array& array, PlistFormat format) {
    PlistPtr node(plist_new_array());
    for (const auto& element : array) {
        auto child = toNode(element, format);
        if (!child) return child.error();
        plist_array_append_item(node.get(), child.value().release());
    }
    return node;
}

Expected<PlistPtr> containerNode(const PlistValue::Dictionary& dictionary, PlistFormat format) {
    PlistPtr node(plist_new_dict());
    for (const auto& [key, element] : dictionary) {
        if (auto refused = unwritableText(key, format)) return *refused;
        auto child = toNode(element, format);
        if (!child) return child.error();
        plist_dict_set_item(node.get(), key.c_str(), child.value().release());
    }
    return node;
}

Expected<PlistPtr> toNode(const PlistValue& value, PlistFormat format) {
    return std::visit(
        [format](const auto& v) -> Expected<PlistPtr> {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, bool>) {
                return PlistPtr(plist_new_bool(v ? 1 : 0));
            } else if constexpr (std::is_same_v<T, std::int64_t>) {
                return PlistPtr(plist_new_uint(static_cast<std::uint64_t>(v)));
            } else if constexpr (std::is_same_v<T, double>) {
                return PlistPtr(plist_new_real(v));
            } else if constexpr (std::is_same_v<T, std::string>) {
                if (auto refused = unwritableText(v, format)) return *refused;
                return PlistPtr(plist_new_string(v.c_str()));
            } else if constexpr (std::is_same_v<T, PlistValue::Data>) {
                static const char kEmpty = 0;
                return PlistPtr(plist_new_data(
                    v.empty() ? &kEmpty : reinterpret_cast<const char*>(v.data()), v.size()));
            } else if constexpr (std::is_same_v<T, Date>) {
                return dateNode(v, format);
            } else {
                return containerNode(v, format);
            }
        },
        value.storage);
}

}  // namespace

Expected<PlistValue> parsePropertyList(std::string_view bytes) {
    if (bytes.empty() || bytes.size() > std::numeric_limits<std::uint32_t>::max()) {
        return Error{"属性列表为空或过大。"};
    }
    return bytes.size() <= kSmallDocument ? parseOnThisStack(bytes) : parseOnLargeStack(bytes);
}

Expected<std::string> encodePropertyList(const PlistValue& value, PlistFormat format) {
    auto root = toNode(value, format);
    if (!root) return root.error();
    char* raw = nullptr;
    std::uint32_t length = 0;
    if (format == PlistFormat::xml) {
        plist_to_xml(root.value().get(), &raw, &length);
    } else {
        plist_to_bin(root.value().get(), &raw, &length);
    }
    OwnedChars bytes(raw);
    if (!bytes) return Error{"无法生成属性列表。"};
    return std::string(bytes.get(), length);
}

std::string xmlPropertyList(const PlistValue& value) {
    auto xml = encodePropertyList(value, PlistFormat::xml);
    return xml ? std::move(xml).value() : std::string();
}

}  // namespace nuvek
