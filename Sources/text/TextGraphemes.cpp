/*
 * Counts characters as a reader sees them, and offers related tests and conversions for UTF-16 and
 * UTF-8 text. Only count, and isSingleCharacter through it, works with the instance's break
 * iterator. Several methods try an ASCII path first and leave the rest to ICU. Although count is
 * const, it sets its text on the shared iterator, so two threads must not use one instance at the
 * same time.
 */
#include "text/TextGraphemes.h"

#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/ustring.h>
#include <unicode/utext.h>
#include <unicode/utf16.h>

#include <algorithm>

namespace nuvek {

namespace {

// Code units that always form a character of their own whatever follows: printable ASCII.
// Most typed keys are these, and they need no break iterator.
bool isPlainAscii(std::u16string_view text) {
    // Control characters stay out, since CR followed by LF is one character of two units and must
    // reach the iterator. Empty text passes, so count gives 0.
    return std::all_of(text.begin(), text.end(), [](char16_t c) { return c >= 0x20 && c < 0x7F; });
}

}  // namespace

struct TextGraphemes::Engine {
    std::unique_ptr<icu::BreakIterator> characters;
};

TextGraphemes::TextGraphemes() : engine_(std::make_unique<Engine>()) {
    UErrorCode status = U_ZERO_ERROR;
    engine_->characters.reset(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    // Without an iterator, count returns the number of code units for any text.
    if (U_FAILURE(status)) engine_->characters.reset();
}

TextGraphemes::~TextGraphemes() = default;

std::size_t TextGraphemes::count(std::u16string_view text) const {
    if (isPlainAscii(text)) return text.size();
    icu::BreakIterator* iterator = engine_->characters.get();
    if (!iterator) return text.size();
    UErrorCode status = U_ZERO_ERROR;
    UText ut = UTEXT_INITIALIZER;
    utext_openUChars(&ut, text.data(), static_cast<int64_t>(text.size()), &status);
    iterator->setText(&ut, status);
    std::size_t characters = 0;
    if (U_SUCCESS(status)) {
        // first() stands at boundary 0 and each next() passes one character: for "e" followed by
        // U+0301 the one further boundary is 2, so the count is 1.
        iterator->first();
        while (iterator->next() != icu::BreakIterator::DONE) ++characters;
    } else {
        characters = text.size();
    }
    utext_close(&ut);
    return characters;
}

bool TextGraphemes::isSingleCharacter(std::u16string_view text) const {
    if (text.empty()) return false;
    // Half a surrogate pair is no character; a whole pair has two units and goes on to count.
    if (text.size() == 1) return !U16_IS_SURROGATE(text[0]);
    return count(text) == 1;
}

std::optional<std::size_t> TextGraphemes::lowercaseInto(std::u16string_view text,
                                                        std::span<char16_t> out) {
    if (isPlainAscii(text)) {
        if (text.size() > out.size()) return std::nullopt;
        std::transform(text.begin(), text.end(), out.begin(), [](char16_t c) {
            return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
        });
        return text.size();
    }
    UErrorCode status = U_ZERO_ERROR;
    // Lower-casing can change the length, so the fit is judged by the length ICU returns, not by
    // text.size().
    const int32_t length = u_strToLower(out.data(), static_cast<int32_t>(out.size()), text.data(),
                                        static_cast<int32_t>(text.size()), "", &status);
    // An unterminated result that fills `out` exactly is still whole.
    if (U_FAILURE(status) || static_cast<std::size_t>(length) > out.size()) return std::nullopt;
    return static_cast<std::size_t>(length);
}

bool TextGraphemes::hasAlphanumeric(std::u16string_view text) {
    constexpr uint32_t kAlphanumeric = U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK;
    for (std::size_t i = 0; i < text.size();) {
        UChar32 c;
        // Moves i on by one or two units, joining a surrogate pair into one code point. A lone
        // half has a category outside the mask, so it does not count.
        U16_NEXT(text.data(), i, text.size(), c);
        if ((U_GET_GC_MASK(c) & kAlphanumeric) != 0) return true;
    }
    return false;
}

std::string TextGraphemes::trimmedWhitespace(std::string_view text) {
    // Printable ASCII has one white space, the space itself: the common case needs no ICU.
    if (std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7F; })) {
        const auto start = text.find_first_not_of(' ');
        // Empty text or spaces alone end here, before npos could enter the arithmetic. For " ab "
        // start is 1 and the last letter is at 2, so 2 characters are kept.
        if (start == std::string_view::npos) return {};
        return std::string(text.substr(start, text.find_last_not_of(' ') - start + 1));
    }
    const icu::UnicodeString whole = icu::UnicodeString::fromUTF8(
        icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    int32_t start = 0;
    int32_t end = whole.length();
    // moveIndex32 steps by whole code points, so no surrogate pair is split. On white space alone
    // start reaches end and the result is empty.
    while (start < end && u_isUWhiteSpace(whole.char32At(start)))
        start = whole.moveIndex32(start, 1);
    while (end > start) {
        const int32_t previous = whole.moveIndex32(end, -1);
        if (!u_isUWhiteSpace(whole.char32At(previous))) break;
        end = previous;
    }
    std::string result;
    whole.tempSubStringBetween(start, end).toUTF8String(result);
    return result;
}

std::u16string TextGraphemes::utf16(std::string_view text) {
    if (std::all_of(text.begin(), text.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        return std::u16string(text.begin(), text.end());
    }
    const icu::UnicodeString converted = icu::UnicodeString::fromUTF8(
        icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    // getBuffer() promises no terminating zero, so the length is passed along.
    return std::u16string(converted.getBuffer(), static_cast<std::size_t>(converted.length()));
}

}  // namespace nuvek
