#include "text/TextFolding.h"

#include <unicode/bytestream.h>
#include <unicode/casemap.h>
#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/translit.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/uscript.h>

#include <algorithm>

namespace nuvek {

namespace {

bool isAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

char asciiLowered(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string asciiLowercasedCopy(std::string_view text) {
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(), asciiLowered);
    return result;
}

bool isAsciiLetterOrDigit(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Letters (alphabetic, Chinese characters included) and numbers of any numeric type: what the
// catalogue's forms keep and what the word split keeps together.
bool isLetterOrNumber(UChar32 c) {
    return u_hasBinaryProperty(c, UCHAR_ALPHABETIC) ||
           u_getIntPropertyValue(c, UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

// Accents over Latin, Greek and Cyrillic letters (pinyin tone marks among them) and the kana
// voicing marks. Other scripts' combining marks are vowels or viramas, part of the letter
// itself, so they stay.
bool isDiacriticMark(UChar32 c) {
    return (c >= 0x0300 && c <= 0x036F) || (c >= 0x1AB0 && c <= 0x1AFF) ||
           (c >= 0x1DC0 && c <= 0x1DFF) || (c >= 0x20D0 && c <= 0x20FF) ||
           (c >= 0xFE20 && c <= 0xFE2F) || c == 0x3099 || c == 0x309A;
}

// The four tones of pinyin: macron, acute, caron, grave. The umlaut of ü is a letter there.
bool isToneMark(UChar32 c) {
    return c == 0x0304 || c == 0x0301 || c == 0x030C || c == 0x0300;
}

int codeUnits(UChar32 c) {
    return c > 0xFFFF ? 2 : 1;
}

template <class Drop>
icu::UnicodeString without(const icu::UnicodeString& text, Drop drop) {
    icu::UnicodeString kept;
    for (int32_t i = 0; i < text.length();) {
        const UChar32 c = text.char32At(i);
        if (!drop(c)) kept.append(c);
        i += codeUnits(c);
    }
    return kept;
}

std::string utf8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

bool containsHan(const icu::UnicodeString& text) {
    for (int32_t i = 0; i < text.length();) {
        const UChar32 c = text.char32At(i);
        UErrorCode error = U_ZERO_ERROR;
        if (uscript_getScript(c, &error) == USCRIPT_HAN) return true;
        i += codeUnits(c);
    }
    return false;
}

}  // namespace

// The normalisers are ICU's own shared, immutable instances; the transliterator is this
// instance's alone and is built on the first Chinese text, since building it is the expensive
// part (a quarter of a second the first time in a process).
struct TextFolding::Engines {
    const icu::Normalizer2* compatibilityCaseFold = nullptr;
    const icu::Normalizer2* decompose = nullptr;
    const icu::Normalizer2* compose = nullptr;
    mutable std::unique_ptr<icu::Transliterator> hanLatin;
    mutable bool hanLatinTried = false;

    Engines() {
        UErrorCode error = U_ZERO_ERROR;
        compatibilityCaseFold = icu::Normalizer2::getNFKCCasefoldInstance(error);
        if (U_FAILURE(error)) compatibilityCaseFold = nullptr;
        error = U_ZERO_ERROR;
        decompose = icu::Normalizer2::getNFDInstance(error);
        if (U_FAILURE(error)) decompose = nullptr;
        error = U_ZERO_ERROR;
        compose = icu::Normalizer2::getNFCInstance(error);
        if (U_FAILURE(error)) compose = nullptr;
    }

    icu::Transliterator* mandarinToLatin() const {
        if (!hanLatinTried) {
            hanLatinTried = true;
            UErrorCode error = U_ZERO_ERROR;
            hanLatin.reset(icu::Transliterator::createInstance("Han-Latin", UTRANS_FORWARD, error));
            if (U_FAILURE(error)) hanLatin.reset();
        }
        return hanLatin.get();
    }

    icu::UnicodeString normalized(const icu::Normalizer2* normalizer,
                                  const icu::UnicodeString& text) const {
        if (normalizer == nullptr) return text;
        UErrorCode error = U_ZERO_ERROR;
        icu::UnicodeString result = normalizer->normalize(text, error);
        return U_SUCCESS(error) ? result : text;
    }

    // Width and compatibility forms (full-width letters, half-width kana, ligatures) and case
    // in one step, then the accents taken off the decomposed letters, then lower case.
    icu::UnicodeString folded(const icu::UnicodeString& text) const {
        icu::UnicodeString result = normalized(
            compose, without(normalized(decompose, normalized(compatibilityCaseFold, text)),
                             isDiacriticMark));
        result.toLower(icu::Locale::getRoot());
        return result;
    }
};

TextFolding::TextFolding() : engines_(std::make_unique<Engines>()) {}

TextFolding::~TextFolding() = default;

std::string TextFolding::folded(std::string_view text) const {
    if (isAscii(text)) return asciiLowercasedCopy(text);
    return utf8(engines_->folded(icu::UnicodeString::fromUTF8(text)));
}

std::string TextFolding::normalize(std::string_view text) const {
    if (isAscii(text)) {
        std::string result;
        result.reserve(text.size());
        for (char c : text) {
            if (isAsciiLetterOrDigit(c)) result.push_back(asciiLowered(c));
        }
        return result;
    }
    const icu::UnicodeString foldedText = engines_->folded(icu::UnicodeString::fromUTF8(text));
    return utf8(without(foldedText, [](UChar32 c) { return !isLetterOrNumber(c); }));
}

std::vector<std::string> TextFolding::words(std::string_view text) const {
    std::vector<std::string> pieces;
    if (isAscii(text)) {
        std::string piece;
        for (char c : text) {
            if (isAsciiLetterOrDigit(c)) {
                piece.push_back(asciiLowered(c));
            } else if (!piece.empty()) {
                pieces.push_back(std::move(piece));
                piece.clear();
            }
        }
        if (!piece.empty()) pieces.push_back(std::move(piece));
        return pieces;
    }
    const icu::UnicodeString foldedText = engines_->folded(icu::UnicodeString::fromUTF8(text));
    icu::UnicodeString piece;
    for (int32_t i = 0; i < foldedText.length();) {
        const UChar32 c = foldedText.char32At(i);
        i += codeUnits(c);
        if (isLetterOrNumber(c)) {
            piece.append(c);
        } else if (!piece.isEmpty()) {
            pieces.push_back(utf8(piece));
            piece.remove();
        }
    }
    if (!piece.isEmpty()) pieces.push_back(utf8(piece));
    return pieces;
}

std::string TextFolding::latinForm(std::string_view text) const {
    if (isAscii(text)) return std::string(text);
    icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(text);
    if (containsHan(unicode)) {
        icu::Transliterator* transliterator = engines_->mandarinToLatin();
        if (transliterator == nullptr) return {};
        // Writes each syllable apart ("wēi xìn"), also from Latin letters around it.
        transliterator->transliterate(unicode);
    }
    return utf8(engines_->normalized(
        engines_->compose, without(engines_->normalized(engines_->decompose, unicode), isToneMark)));
}

std::string TextFolding::lowercased(std::string_view text) {
    if (isAscii(text)) return asciiLowercasedCopy(text);
    std::string result;
    icu::StringByteSink<std::string> sink(&result, static_cast<int32_t>(text.size()));
    UErrorCode error = U_ZERO_ERROR;
    // The root locale: no Turkish dotless i, whatever the user's language.
    icu::CaseMap::utf8ToLower("", 0, icu::StringPiece(text.data(), static_cast<int32_t>(text.size())),
                              sink, nullptr, error);
    return U_SUCCESS(error) ? result : std::string(text);
}

}  // namespace nuvek
