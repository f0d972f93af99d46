/*
 * Turns the bytes of a strings file into a dictionary, choosing the reader from how the bytes
 * begin. A binary property list goes straight to `parsePropertyList`; other input is first brought
 * to UTF-8 according to its byte-order mark, then goes to the same parser if it opens like XML, or
 * else to `StringsScanner`. The scanner moves one cursor forward and returns nothing at the first
 * error, so no partial dictionary gets out. UTF-16 bytes and \U escapes share `appendUtf16Unit`;
 * its caller keeps the pending surrogate and must call `finishUtf16` once no partner can follow.
 */
#include "platform/posix/StringsFile.h"

#include <cstdint>

#include "platform/PlistCodec.h"
#include "platform/Utf8Append.h"

namespace nuvek {
namespace {

bool isHighSurrogate(char32_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool isLowSurrogate(char32_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// Appends UTF-16 code units, pairing surrogates; `pending` carries a high surrogate between
// calls (the text form spells a pair as two \U escapes).
void appendUtf16Unit(std::string& out, char32_t unit, char32_t& pending) {
    if (pending != 0) {
        const char32_t high = pending;
        pending = 0;
        if (isLowSurrogate(unit)) {
            // Each half carries ten bits. For D83D DE00: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            appendUtf8(out, 0x10000 + ((high - 0xD800) << 10) + (unit - 0xDC00));
            return;
        }
        // The stored high surrogate found no partner. The current unit is still handled below,
        // since it may be an ordinary character or begin a pair of its own.
        appendUtf8(out, 0xFFFD);
    }
    if (isHighSurrogate(unit)) {
        // Zero can stand for "nothing pending" because a high surrogate is at least 0xD800.
        pending = unit;
    } else {
        appendUtf8(out, isLowSurrogate(unit) ? 0xFFFD : unit);
    }
}

// Writes a waiting high surrogate as U+FFFD and clears it; with nothing pending it changes
// nothing, so it can be called before every ordinary character.
void finishUtf16(std::string& out, char32_t& pending) {
    if (pending != 0) appendUtf8(out, 0xFFFD);
    pending = 0;
}

bool startsWith(std::string_view text, std::string_view prefix) {
    // `substr` stops at the end of the text, so a text shorter than the prefix simply compares
    // unequal.
    return text.substr(0, prefix.size()) == prefix;
}

// The text form: `key = value;` pairs, each side quoted or a bare word, `key;` meaning the key
// itself, with /* */ and // comments, optionally inside one pair of braces.
class StringsScanner {
  public:
    explicit StringsScanner(std::string_view text) : text_(text) {}

    // Reads pairs until the text ends or, inside braces, until the closing one. For `"a" = "b";
    // c;` the result maps a to b and c to c. An empty text gives an empty dictionary, not a
    // failure.
    std::optional<PlistValue::Dictionary> parse() {
        PlistValue::Dictionary result;
        skipBlank();
        const bool braced = consume('{');
        for (;;) {
            if (!skipBlank()) return std::nullopt;
            // Reaching the end inside braces also leaves the loop; the check for '}' below then
            // rejects the text.
            if (at_ == text_.size()) break;
            if (braced && peek() == '}') break;
            auto key = word();
            if (!key || !skipBlank()) return std::nullopt;
            std::optional<std::string> value;
            if (consume('=')) {
                if (!skipBlank()) return std::nullopt;
                value = word();
                if (!value || !skipBlank()) return std::nullopt;
            } else {
                // A copy, because the key itself is moved into the dictionary below.
                value = *key;
            }
            // The last pair needs its semicolon too.
            if (!consume(';')) return std::nullopt;
            // When a key is repeated, the later value replaces the earlier one.
            result[std::move(*key)] = std::move(*value);
        }
        if (braced) {
            // Only blanks and comments may follow the closing brace.
            if (!consume('}') || !skipBlank() || at_ != text_.size()) return std::nullopt;
        }
        return result;
    }

  private:
    char peek() const { return at_ < text_.size() ? text_[at_] : '\0'; }
    bool consume(char c) {
        // `peek` returns '\0' at the end as well as for a real NUL, so the position has to be
        // compared too.
        if (peek() != c || at_ == text_.size()) return false;
        ++at_;
        return true;
    }

    // Skips white space and comments; false on a comment left open.
    bool skipBlank() {
        while (at_ < text_.size()) {
            const char c = text_[at_];
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
                ++at_;
            } else if (startsWith(text_.substr(at_), "/*")) {
                const auto end = text_.find("*/", at_ + 2);
                if (end == std::string_view::npos) return false;
                at_ = end + 2;
            } else if (startsWith(text_.substr(at_), "//")) {
                const auto end = text_.find('\n', at_);
                // A line comment on the last line may end with the text instead of a newline.
                at_ = end == std::string_view::npos ? text_.size() : end + 1;
            } else {
                break;
            }
        }
        return true;
    }

    static bool isBareCharacter(char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '_' || c == '.' || c == '$' || c == ':' || c == '/' || c == '-';
    }

    std::optional<std::string> word() {
        if (consume('"')) return quoted();
        const std::size_t start = at_;
        while (at_ < text_.size() && isBareCharacter(text_[at_])) ++at_;
        // A bare word needs at least one character, while the quoted form may be empty.
        if (at_ == start) return std::nullopt;
        return std::string(text_.substr(start, at_ - start));
    }

    static int hexValue(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }

    // After the opening quote, up to and including the closing one.
    std::optional<std::string> quoted() {
        std::string out;
        char32_t pending = 0;
        while (at_ < text_.size()) {
            const char c = text_[at_++];
            if (c == '"') {
                finishUtf16(out, pending);
                return out;
            }
            if (c != '\\') {
                // An unescaped character ends the chance of a pair, so a waiting surrogate must be
                // written out first to keep the order of the text.
                finishUtf16(out, pending);
                out += c;
                continue;
            }
            if (at_ == text_.size()) return std::nullopt;
            const char escaped = text_[at_++];
            if (escaped == 'U' || escaped == 'u') {
                char32_t unit = 0;
                int digits = 0;
                // One to four hex digits are taken, so `\U41` followed by a space gives 0x41, the
                // letter A.
                for (; digits < 4 && at_ < text_.size() && hexValue(text_[at_]) >= 0; ++digits) {
                    unit = unit * 16 + static_cast<char32_t>(hexValue(text_[at_++]));
                }
                if (digits == 0) return std::nullopt;
                // `finishUtf16` is not called on this path: in `\Ud83d\Ude00` the first escape has
                // to stay pending until the second one completes it.
                appendUtf16Unit(out, unit, pending);
                continue;
            }
            finishUtf16(out, pending);
            if (escaped >= '0' && escaped <= '7') {
                unsigned value = static_cast<unsigned>(escaped - '0');
                // At most two more octal digits follow the first: `\101` gives (1 * 8 + 0) * 8 + 1
                // = 65, the letter A.
                for (int i = 0;
                     i < 2 && at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '7'; ++i) {
                    value = value * 8 + static_cast<unsigned>(text_[at_++] - '0');
                }
                appendUtf8(out, value);
                continue;
            }
            switch (escaped) {
                case 'n':
                    out += '\n';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 'a':
                    out += '\a';
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'v':
                    out += '\v';
                    break;
                default:
                    out += escaped;
                    break;  // \" \\ \' and any other character as itself
            }
        }
        return std::nullopt;  // no closing quote
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

bool looksLikePropertyList(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size() &&
           (text[at] == ' ' || text[at] == '\n' || text[at] == '\r' || text[at] == '\t')) {
        ++at;
    }
    const auto rest = text.substr(at);
    return startsWith(rest, "<?xml") || startsWith(rest, "<!DOCTYPE") || startsWith(rest, "<plist");
}

}  // namespace

std::string utf8FromUtf16(std::string_view bytes, bool bigEndian) {
    std::string out;
    out.reserve(bytes.size());
    char32_t pending = 0;
    // Steps through whole units only; an odd last byte is left out.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto first = static_cast<std::uint8_t>(bytes[i]);
        const auto second = static_cast<std::uint8_t>(bytes[i + 1]);
        // The bytes 41 00 give 0x0041 in little-endian order and 0x4100 in big-endian order.
        const char32_t unit = bigEndian ? (first << 8 | second) : (second << 8 | first);
        appendUtf16Unit(out, unit, pending);
    }
    finishUtf16(out, pending);
    return out;
}

std::optional<PlistValue::Dictionary> parseStringsFile(std::string_view bytes) {
    // Tested on the raw bytes, because the binary form must reach its parser without any text
    // conversion.
    if (startsWith(bytes, "bplist")) {
        auto parsed = parsePropertyList(bytes);
        const auto* dictionary = parsed ? parsed->as<PlistValue::Dictionary>() : nullptr;
        if (!dictionary) return std::nullopt;
        // `dictionary` points into `parsed`, so the result is copied out before `parsed` goes
        // away.
        return *dictionary;
    }
    std::string text;
    if (startsWith(bytes, "\xFF\xFE") || startsWith(bytes, "\xFE\xFF")) {
        // The mark is cut off before conversion; its first byte, FE or FF, tells the byte order.
        text = utf8FromUtf16(bytes.substr(2), bytes[0] == '\xFE');
    } else if (startsWith(bytes, "\xEF\xBB\xBF")) {
        text = bytes.substr(3);
    } else {
        text = bytes;
    }
    if (looksLikePropertyList(text)) {
        auto parsed = parsePropertyList(text);
        const auto* dictionary = parsed ? parsed->as<PlistValue::Dictionary>() : nullptr;
        if (!dictionary) return std::nullopt;
        return *dictionary;
    }
    // The scanner only views `text`, which lives until `parse` has returned strings of its own.
    return StringsScanner(text).parse();
}

}  // namespace nuvek
