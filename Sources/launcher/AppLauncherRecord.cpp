/*
 * Builds the record the launcher lists and searches for one application. The first launcherApp
 * reads the bundle and passes it to the second, which picks and trims a name, derives the folded,
 * Latin and initial forms from it, joins them into the search tokens and adds the usage figures.
 * The helpers work on UTF-8 bytes directly, so that trimming and taking initials cut between
 * characters and not inside them.
 */
#include <cstdint>

#include "launcher/AppLauncherScanner.h"

// One bundle's catalogue record: its name, folded forms, initials, search tokens and usage.

namespace nuvek {
namespace {

// Length of the UTF-8 sequence a lead byte starts (1 for a stray byte, so nothing is lost).
std::size_t sequenceLength(unsigned char lead) {
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    if (lead >= 0xE0) return lead <= 0xEF ? 3 : 1;
    // 0xC0 and 0xC1 could start only overlong forms, so they count as stray bytes, as do
    // continuation bytes and anything above 0xF4.
    if (lead >= 0xC2) return 2;
    return 1;
}

// The caller must make sure that length bytes are there from the given position. Each continuation
// byte adds six bits: E3 80 80 gives 0x3000, the ideographic space.
char32_t decodeAt(std::string_view text, std::size_t at, std::size_t length) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
    switch (length) {
        case 2:
            return (char32_t{byte(0)} & 0x1F) << 6 | (byte(1) & 0x3F);
        case 3:
            return (char32_t{byte(0)} & 0x0F) << 12 | (byte(1) & 0x3F) << 6 | (byte(2) & 0x3F);
        case 4:
            return (char32_t{byte(0)} & 0x07) << 18 | (byte(1) & 0x3F) << 12 |
                   (byte(2) & 0x3F) << 6 | (byte(3) & 0x3F);
        default:
            return byte(0);
    }
}

// Blanks and line breaks, the Unicode ones included (a no-break or ideographic space around a
// name is no part of it).
bool isBlank(char32_t c) {
    return c == ' ' || (c >= '\t' && c <= '\r') || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty()) {
        // The length is capped because the text may end in the middle of a sequence.
        const std::size_t length = std::min(sequenceLength(text[0]), text.size());
        if (!isBlank(decodeAt(text, 0, length))) break;
        text.remove_prefix(length);
    }
    while (!text.empty()) {
        // Finds the start of the last character by stepping back over continuation bytes, at most
        // to a length of four. For a name ending in C2 A0 it stops at C2, decodes 0xA0, and
        // removes both bytes as one blank.
        std::size_t start = text.size() - 1;
        while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80 &&
               text.size() - start < 4) {
            --start;
        }
        const std::size_t length = text.size() - start;
        // If the lead byte does not announce exactly the bytes found, the end is malformed and is
        // kept as it is.
        if (sequenceLength(text[start]) != length || !isBlank(decodeAt(text, start, length))) break;
        text.remove_suffix(length);
    }
    return text;
}

std::string_view firstCharacter(std::string_view text) {
    if (text.empty()) return text;
    return text.substr(0, std::min(sequenceLength(text[0]), text.size()));
}

// The name's Latin form, or the name itself when the transform gives nothing.
std::string latinOrSelf(std::string_view name, const TextFolding& folding) {
    std::string latin = folding.latinForm(name);
    return latin.empty() ? std::string(name) : latin;
}

std::string initialsOfLatin(std::string_view name, std::string_view latin,
                            const TextFolding& folding) {
    std::string joined;
    // Whole characters are taken, not bytes. The words Visual, Studio and Code give "VSC" before
    // folding.
    for (const auto& word : folding.words(latin)) joined += firstCharacter(word);
    if (!joined.empty()) return folding.normalize(joined);
    // With no words to draw on, the first character of the folded name stands in; it is empty if
    // folding leaves nothing.
    return std::string(firstCharacter(folding.normalize(name)));
}

// The first source that is a text: the localised display name and name, then the stored ones,
// then the file name.
std::string chosenName(const std::optional<ApplicationBundle>& bundle,
                       const std::filesystem::path& url) {
    if (bundle) {
        for (auto text : {bundle->localizedString("CFBundleDisplayName"),
                          bundle->localizedString("CFBundleName"),
                          bundle->string("CFBundleDisplayName"), bundle->string("CFBundleName")}) {
            if (text) return *text;
        }
    }
    return url.stem().string();
}

std::string standardisedPath(const std::filesystem::path& url) {
    std::error_code error;
    std::filesystem::path absolute =
        url.is_absolute() ? url : std::filesystem::absolute(url, error);
    // Normalising resolves "." and ".." in the text alone, without following symbolic links. It
    // keeps a trailing slash, which is then removed so that "/Applications/Mail.app/" and
    // "/Applications/Mail.app" give the same path; a lone "/" stays.
    std::string text = absolute.lexically_normal().string();
    while (text.size() > 1 && text.ends_with('/')) text.pop_back();
    return text;
}

}  // namespace

std::string initialsText(std::string_view name, const TextFolding& folding) {
    return initialsOfLatin(name, latinOrSelf(name, folding), folding);
}

std::optional<LauncherApp> launcherApp(const std::filesystem::path& url,
                                       const LauncherServices& services,
                                       const TextFolding& folding) {
    // An unread bundle does not rule the application out: the record then takes its name from the
    // file name and its id from the path.
    const auto bundle = services.bundles ? services.bundles->read(url) : std::nullopt;
    return launcherApp(url, bundle, services, folding);
}

std::optional<LauncherApp> launcherApp(const std::filesystem::path& url,
                                       const std::optional<ApplicationBundle>& bundle,
                                       const LauncherServices& services,
                                       const TextFolding& folding) {
    const std::string chosen = chosenName(bundle, url);
    const std::string_view name = trimmed(chosen);
    // An application whose name is nothing but blanks gets no record.
    if (name.empty()) return std::nullopt;

    LauncherApp app;
    app.name = std::string(name);
    app.bundleIdentifier = bundle ? bundle->bundleIdentifier().value_or("") : "";
    app.path = standardisedPath(url);
    // The path stands in as the id when there is no bundle identifier, so the id is not left empty
    // for want of one.
    app.id = app.bundleIdentifier.empty() ? app.path : app.bundleIdentifier;
    app.normalizedName = folding.normalize(app.name);
    // Computed once, as both the initials and the search tokens need it.
    const std::string latin = latinOrSelf(app.name, folding);
    app.initials = initialsOfLatin(app.name, latin, folding);
    for (const std::string& form :
         {app.normalizedName, folding.normalize(app.bundleIdentifier),
          folding.normalize(url.stem().string()), folding.normalize(latin), app.initials}) {
        // Empty forms are skipped so that the tokens are parted by single spaces: without a bundle
        // identifier, four filled forms give three separators. Equal forms are not merged.
        if (form.empty()) continue;
        if (!app.searchTokens.empty()) app.searchTokens += ' ';
        app.searchTokens += form;
    }
    // Without a usage service the count and date keep the values LauncherApp starts with.
    if (services.usage) {
        const ApplicationUsage usage = services.usage->usage(url);
        app.useCount = usage.useCount;
        app.lastUsedDate = usage.lastUsedDate;
    }
    return app;
}

}  // namespace nuvek
