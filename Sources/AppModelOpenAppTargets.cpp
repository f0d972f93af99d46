/*
 * Resolves the app a rule is meant to open, given as a bundle target, a path or a name, to one
 * bundle target, and uses that to tell whether the app is still there. normalizedOpenAppTarget
 * does the resolving, and both canonicalOpenAppTarget and openAppTargetExists start from its
 * answer. disableMissingOpenAppShortcuts runs the existence check over the shared rule list,
 * switches off the rules that fail it and returns their display names.
 */
#include <system_error>
#include <utility>

#include "AppModelInternals.h"
#include "hotkeys/activation/OpenAppTargetText.h"
#include "rules/HotkeyText.h"
#include "rules/TargetPrefixes.h"
#include "rules/Utf8Text.h"

namespace nuvek {

namespace {

// Has to remain a part of kMissingNote, since finding it in a note is how a second copy of that
// sentence is avoided.
constexpr std::string_view kMissingMark = "目标 App 不存在";
constexpr std::string_view kMissingNote = "目标 App 不存在，已自动停用。";

std::optional<std::string> bundleTargetOf(const std::optional<std::string>& identifier) {
    if (!identifier) return std::nullopt;
    return bundleTarget(*identifier);
}

}  // namespace

std::optional<std::string> AppModel::normalizedOpenAppTarget(std::string_view target) const {
    const std::string_view trimmed = trimWhitespace(target);
    if (trimmed.empty()) return std::nullopt;
    LookupBatch batch(*this);

    if (const auto bundleID = bundleIDInTarget(trimmed)) {
        const std::string_view identifier = trimWhitespace(*bundleID);
        if (identifier.empty()) return std::nullopt;
        return bundleTarget(identifier);
    }

    const std::string expanded = expandingTilde(trimmed, env_.paths.home);
    // An absolute path is settled here: without the app extension or a bundle identifier it gives
    // nullopt and is not tried as a name.
    if (expanded.starts_with('/')) {
        if (pathExtension(expanded) != "app") return std::nullopt;
        return bundleTargetOf(bundleFactsAt(expanded).bundleIdentifier);
    }

    // An installed app without a bundle identifier does not end the search; knownAppBundleID still
    // gets its turn.
    if (auto url = installedApplicationURL(trimmed)) {
        if (auto found = bundleTargetOf(bundleFactsAt(*url).bundleIdentifier)) return found;
    }
    if (auto known = knownAppBundleID(normalizedApplicationName(trimmed))) {
        return bundleTarget(*known);
    }
    return std::nullopt;
}

std::string AppModel::canonicalOpenAppTarget(std::string_view target) const {
    if (auto normalized = normalizedOpenAppTarget(target)) return std::move(*normalized);
    return std::string(target);
}

bool AppModel::openAppTargetExists(std::string_view target) const {
    const std::string_view trimmed = trimWhitespace(target);
    if (trimmed.empty()) return false;
    LookupBatch batch(*this);

    if (auto canonical = normalizedOpenAppTarget(trimmed)) {
        return bundleIdentifierExists(bundleIDInTarget(*canonical).value_or(""));
    }
    // A bundle target gets this far only when its identifier is blank; answering here keeps it
    // from being tried as a path or a name.
    if (const auto bundleID = bundleIDInTarget(trimmed)) return bundleIdentifierExists(*bundleID);
    const std::string expanded = expandingTilde(trimmed, env_.paths.home);
    if (expanded.starts_with('/')) {
        // Passing an error code makes exists answer false for a path it cannot inspect instead of
        // throwing.
        std::error_code error;
        return std::filesystem::exists(expanded, error);
    }
    return installedApplicationURL(trimmed).has_value() ||
           preferredRunningApplicationNamed(trimmed).has_value();
}

std::vector<std::string> AppModel::disableMissingOpenAppShortcuts(
    const std::optional<std::string>& excluding,
    const std::optional<std::string>& matchingSignature) {
    std::vector<std::string> disabled;
    LookupBatch batch(*this);
    const std::size_t count = items->size();
    for (std::size_t index = 0; index < count && index < items->size(); ++index) {
        const ShortcutItem& item = (*items)[index];
        if (!item.enabled) continue;
        if (excluding && *excluding == item.id) continue;
        if (item.action != ShortcutAction::openApp) continue;
        if (matchingSignature && hotkeySignature(item.key, item.modifiers) != *matchingSignature) {
            continue;
        }
        if (openAppTargetExists(item.target)) continue;
        items.mutate([&](std::vector<ShortcutItem>& rules) {
            ShortcutItem& rule = rules[index];
            rule.enabled = false;
            // A note "abc" becomes "abc 目标 App 不存在，已自动停用。" once; if the rule is enabled and
            // disabled again, the note stays as it is.
            if (rule.note.find(kMissingMark) == std::string::npos) {
                rule.note = rule.note.empty() ? std::string(kMissingNote)
                                              : rule.note + " " + std::string(kMissingNote);
            }
        });
        disabled.push_back(shortcutAppName((*items)[index]));
    }
    return disabled;
}

std::string AppModel::shortcutAppName(const ShortcutItem& item) {
    std::string_view remainder = trimWhitespace(item.name);
    // The prefix with the space is tested first, because the shorter one matches too and would
    // leave the space in front of the name. A name that is only "打开" leaves nothing and is
    // returned whole.
    if (remainder.starts_with("打开 ")) {
        remainder.remove_prefix(std::string_view("打开 ").size());
    } else if (remainder.starts_with("打开")) {
        remainder.remove_prefix(std::string_view("打开").size());
    }
    if (!trimWhitespace(remainder).empty()) return std::string(remainder);
    return item.name;
}

}  // namespace nuvek
