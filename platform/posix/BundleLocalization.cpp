/*
 * Picks the localisation folder that suits the user. Language names from the environment and
 * folder names are both reduced to a Tag, and pairs of tags are scored by fit(). The languages are
 * tried in order of preference, and the development region is scored the same way when none of
 * them fits.
 */
#include "platform/posix/BundleLocalization.h"

#include <array>
#include <utility>

namespace nuvek {
namespace {

struct Tag {
    std::string language;
    std::string script;  // for Chinese: "hans" or "hant" when known
    std::string whole;   // lower case, "-" between parts
};

// Lowers ASCII letters by hand, so the result does not depend on the locale: "zh_Hant_TW" becomes
// "zh-hant-tw".
std::string canonical(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '_') {
            out += '-';
        } else if (c >= 'A' && c <= 'Z') {
            out += static_cast<char>(c - 'A' + 'a');
        } else {
            out += c;
        }
    }
    return out;
}

Tag tagOf(std::string_view name) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 9> oldNames{{
        {"english", "en"},
        {"japanese", "ja"},
        {"french", "fr"},
        {"german", "de"},
        {"spanish", "es"},
        {"italian", "it"},
        {"dutch", "nl"},
        {"korean", "ko"},
        {"chinese", "zh"},
    }};
    Tag tag;
    tag.whole = canonical(name);
    for (const auto& [old, code] : oldNames) {
        // Only a whole name is replaced: "English" becomes "en", while "english-uk" stays as it
        // is.
        if (tag.whole == old) tag.whole = code;
    }
    const auto dash = tag.whole.find('-');
    tag.language = tag.whole.substr(0, dash);
    if (tag.language == "zh" && dash != std::string::npos) {
        const std::string rest = tag.whole.substr(dash + 1);
        // "zh_CN" arrives here as "cn" and "zh-Hans-CN" as "hans-cn"; both give "hans". Any other
        // remainder leaves the script empty, which counts as unknown.
        if (rest.starts_with("hans") || rest == "cn" || rest == "sg") tag.script = "hans";
        if (rest.starts_with("hant") || rest == "tw" || rest == "hk" || rest == "mo") {
            tag.script = "hant";
        }
    }
    return tag;
}

// 3: the same tag; 2: the same language and known script; 1: the same language where the
// script does not rule it out; 0: no fit.
int fit(const Tag& wanted, const Tag& offered) {
    // Base.lproj holds interface files, never a translation of the information dictionary.
    if (wanted.language.empty() || wanted.language == "base" ||
        wanted.language != offered.language) {
        return 0;
    }
    if (wanted.whole == offered.whole) return 3;
    if (!wanted.script.empty() && wanted.script == offered.script) return 2;
    // Two known scripts that differ exclude each other: zh_TW never gets zh-Hans, though plain
    // "zh" would still score 1.
    if (!wanted.script.empty() && !offered.script.empty()) return 0;
    return 1;
}

std::optional<std::string> bestFit(const std::vector<std::string>& available, const Tag& wanted) {
    int bestScore = 0;
    std::optional<std::string> best;
    for (const auto& name : available) {
        const int score = fit(wanted, tagOf(name));
        // Strictly greater, so the first of equal names wins and a score of 0 is never chosen.
        if (score > bestScore) {
            bestScore = score;
            best = name;
        }
    }
    return best;
}

}  // namespace

std::vector<std::string> preferredLanguages(const EnvironmentLookup& environment) {
    std::vector<std::string> languages;
    const auto add = [&](std::string_view value) {
        const auto end = value.find_first_of(".@");
        std::string language(value.substr(0, end));
        if (language.empty() || language == "C" || language == "POSIX") return;
        for (const auto& known : languages) {
            // A repeated language keeps its earlier, more preferred place.
            if (known == language) return;
        }
        languages.push_back(std::move(language));
    };
    if (const auto list = environment("LANGUAGE")) {
        std::string_view rest = *list;
        while (!rest.empty()) {
            const auto colon = rest.find(':');
            // Empty entries, as in "fr::de", are dropped by add().
            add(rest.substr(0, colon));
            rest = colon == std::string_view::npos ? std::string_view{} : rest.substr(colon + 1);
        }
    }
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (const auto value = environment(name); value && !value->empty()) {
            add(*value);
            // The first variable that is not empty decides alone, even if it adds nothing:
            // LC_ALL=C hides a LANG of "fr_FR.UTF-8".
            break;
        }
    }
    return languages;
}

std::optional<std::string> chooseLocalization(const std::vector<std::string>& available,
                                              const std::vector<std::string>& languages,
                                              std::string_view developmentRegion) {
    for (const auto& language : languages) {
        // Order outranks closeness: for en_US then fr, an "en-GB" folder (score 1) is taken before
        // an exact "fr".
        if (auto chosen = bestFit(available, tagOf(language))) return chosen;
    }
    if (developmentRegion.empty()) return std::nullopt;
    return bestFit(available, tagOf(developmentRegion));
}

}  // namespace nuvek
