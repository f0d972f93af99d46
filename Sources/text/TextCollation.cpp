/*
 * Compares names through an ICU collator chosen by locale name. The default constructor and the
 * factories settle on a name and build a Collator from it, which compare and sortKey then use. If
 * ICU gives no collator, even for the root locale, both fall back to plain byte order, so sorting
 * still works and the two still agree.
 */
#include "text/TextCollation.h"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <cstdlib>

namespace nuvek {

namespace {

// "zh_CN.UTF-8@pinyin" → "zh_CN". The C and POSIX locales mean "no language chosen": ICU's
// stand-in for them orders by code point with capitals first, which is neither localised nor
// case-insensitive, so they take the root order instead.
std::string collationLocaleName(std::string_view raw) {
    // The cut comes before the test below, so "C.UTF-8" counts as C too. With neither mark
    // present, npos keeps the whole name.
    const std::size_t end = raw.find_first_of(".@");
    std::string name(raw.substr(0, end));
    if (name == "C" || name == "POSIX") return {};
    return name;
}

// The first variable that is set and not empty decides: LC_ALL=C gives the root order even when
// LANG names a language. The static keeps that answer for the life of the process.
const std::string& environmentLocaleName() {
    static const std::string name = [] {
        for (const char* variable : {"LC_ALL", "LC_COLLATE", "LANG"}) {
            const char* value = std::getenv(variable);
            if (value != nullptr && *value != '\0') return collationLocaleName(value);
        }
        return std::string();
    }();
    return name;
}

}  // namespace

struct TextCollation::Collator {
    std::unique_ptr<icu::Collator> collator;

    explicit Collator(const std::string& localeName) {
        UErrorCode error = U_ZERO_ERROR;
        const icu::Locale locale = localeName.empty()
                                       ? icu::Locale::getRoot()
                                       : icu::Locale::createFromName(localeName.c_str());
        collator.reset(icu::Collator::createInstance(locale, error));
        if (U_FAILURE(error)) {
            // ICU calls do nothing when handed a failed code, so it must be cleared before the
            // second try.
            error = U_ZERO_ERROR;
            collator.reset(icu::Collator::createInstance(icu::Locale::getRoot(), error));
        }
        if (U_FAILURE(error)) {
            collator.reset();
            return;
        }
        // Accents still tell names apart; letter case alone does not.
        collator->setStrength(icu::Collator::SECONDARY);
    }
};

TextCollation::TextCollation() : collator_(std::make_unique<Collator>(environmentLocaleName())) {}

TextCollation::TextCollation(std::unique_ptr<Collator> collator) : collator_(std::move(collator)) {}

TextCollation TextCollation::forLocale(std::string_view locale) {
    return TextCollation(std::make_unique<Collator>(collationLocaleName(locale)));
}

TextCollation TextCollation::forSetting(std::string_view locale) {
    // An empty name means the environment here, but the root order in forLocale.
    return locale.empty() ? TextCollation() : forLocale(locale);
}

TextCollation TextCollation::numericForSetting(std::string_view locale) {
    TextCollation collation = forSetting(locale);
    if (collation.collator_->collator) {
        UErrorCode error = U_ZERO_ERROR;
        collation.collator_->collator->setAttribute(UCOL_NUMERIC_COLLATION, UCOL_ON, error);
    }
    return collation;
}

// Defaulted here, where Collator is a complete type, as unique_ptr needs. A moved-from collation
// holds no Collator, so compare and sortKey must not be called on it.
TextCollation::~TextCollation() = default;
TextCollation::TextCollation(TextCollation&&) noexcept = default;
TextCollation& TextCollation::operator=(TextCollation&&) noexcept = default;

int TextCollation::compare(std::string_view a, std::string_view b) const {
    if (!collator_->collator) return a.compare(b);
    UErrorCode error = U_ZERO_ERROR;
    const UCollationResult result = collator_->collator->compareUTF8(
        icu::StringPiece(a.data(), static_cast<int32_t>(a.size())),
        icu::StringPiece(b.data(), static_cast<int32_t>(b.size())), error);
    // Callers can rely on the sign alone: ICU gives -1, 0 or 1, the byte comparison a number of
    // any size.
    if (U_FAILURE(error)) return a.compare(b);
    return static_cast<int>(result);
}

std::string TextCollation::sortKey(std::string_view text) const {
    if (!collator_->collator) return std::string(text);
    const icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(
        icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    // A first guess at the size: 3 code units get 28 bytes. getSortKey returns the full length
    // needed even when the buffer is too small, so one more call at that size is enough.
    std::string key(unicode.length() * 4 + 16, '\0');
    auto length = collator_->collator->getSortKey(unicode, reinterpret_cast<uint8_t*>(key.data()),
                                                  static_cast<int32_t>(key.size()));
    if (length > static_cast<int32_t>(key.size())) {
        key.resize(static_cast<std::size_t>(length));
        length = collator_->collator->getSortKey(unicode, reinterpret_cast<uint8_t*>(key.data()),
                                                 static_cast<int32_t>(key.size()));
    }
    // The key ends in the one zero byte it holds; plain string order needs no end mark.
    key.resize(length > 0 ? static_cast<std::size_t>(length) - 1 : 0);
    return key;
}

}  // namespace nuvek
