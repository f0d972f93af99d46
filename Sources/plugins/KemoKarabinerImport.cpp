/*
 * Puts one Caps Lock rule at the front of the profile in use and writes the configuration back.
 * importCapsEntryKeyRule chooses a backup folder and hands over to importKarabinerRule, which
 * checks for the application, copies the present file, parses it, passes the tree through
 * withEntryKeyRule and writes the result. The copy comes before the parse so that an unreadable
 * file's error can carry the copy's path. Refreshing through the command-line tool comes last, and
 * its outcome does not change the result.
 */
#include <nlohmann/json.hpp>

#include "plugins/KemoConfigImporter.h"
#include "rules/Utf8Text.h"

// The Caps Lock entry-key rule in Karabiner-Elements' configuration: the file is edited as a
// JSON tree, only the members named here change; everything else keeps its value and order.

namespace nuvek {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// This text is also how a later import recognises its own rule. If it changes, the former text
// must join oldKarabinerRuleDescriptions(), or the old rule stays beside the new one.
constexpr std::string_view kEntryKeyDescription = "云杉入口键：Caps Lock → Control+Option";

// Accepts null so that a result of member() can be passed straight in. An empty array passes, so a
// caller that needs an element checks for that itself; one element of another type fails the whole
// list.
bool isListOfObjects(const json* value) {
    if (value == nullptr || !value->is_array()) return false;
    for (const auto& element : *value) {
        if (!element.is_object()) return false;
    }
    return true;
}

// The pointer leads into `object` itself, which lets callers move the value out; null means the
// key is absent.
json* member(json& object, std::string_view key) {
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

// Follows symbolic links and uses the error_code overload, so a missing path gives false instead
// of an exception. One execute bit of the three is enough, which does not prove that the current
// user may run the file.
bool isExecutableFile(const fs::path& path) {
    std::error_code error;
    const auto status = fs::status(path, error);
    if (error || !fs::is_regular_file(status)) return false;
    return (status.permissions() & (fs::perms::owner_exec | fs::perms::group_exec |
                                    fs::perms::others_exec)) != fs::perms::none;
}

}  // namespace

json KemoConfigImporter::defaultKarabinerProfile() {
    // A braced list of pairs that each start with a string becomes a JSON object, so arrays are
    // spelled out with json::array.
    return json{{"name", "Default profile"},
                {"selected", true},
                {"complex_modifications", json{{"rules", json::array()}}},
                {"virtual_hid_keyboard", json{{"keyboard_type_v2", "ansi"}}}};
}

json KemoConfigImporter::entryKeyRule() {
    // The optional "any" lets the rule match while other modifiers are held down.
    json manipulator{{"type", "basic"},
                     {"from", json{{"key_code", "caps_lock"},
                                   {"modifiers", json{{"optional", json::array({"any"})}}}}},
                     {"to", json::array({json{{"key_code", "left_control"},
                                              {"modifiers", json::array({"left_option"})}}})}};
    return json{{"description", kEntryKeyDescription},
                {"manipulators", json::array({std::move(manipulator)})}};
}

const std::set<std::string, std::less<>>& KemoConfigImporter::oldKarabinerRuleDescriptions() {
    static const std::set<std::string, std::less<>> descriptions{
        std::string(kEntryKeyDescription), "Caps Lock → Control+Option",
        "Caps Lock -> Control+Option", "云杉入口键：Caps Lock -> Control+Option"};
    return descriptions;
}

// Needs an object or null, since the string subscripts below throw on other types. Applying it to
// its own result changes nothing more: the rule is removed by its description and put in front
// again.
json KemoConfigImporter::withEntryKeyRule(json configuration) {
    // Subtrees are moved out and back, never copied: a configuration of thousands of rules
    // costs one pass.
    json profiles = json::array({defaultKarabinerProfile()});
    // A list that is missing, empty or holds a non-object gives way to the single default profile,
    // so profiles[target] below is in range.
    if (json* stored = member(configuration, "profiles");
        isListOfObjects(stored) && !stored->empty())
        profiles = std::move(*stored);

    // The first profile whose "selected" is the boolean true wins, and index 0 serves when there
    // is none. With selected values false, true, true the target is 1; a number or string there
    // does not count.
    std::size_t target = 0;
    for (std::size_t i = 0; i < profiles.size(); ++i) {
        const json* selected = member(profiles[i], "selected");
        if (selected != nullptr && selected->is_boolean() && selected->get<bool>()) {
            target = i;
            break;
        }
    }
    json& profile = profiles[target];
    json modifications = json::object();
    if (json* stored = member(profile, "complex_modifications");
        stored != nullptr && stored->is_object())
        modifications = std::move(*stored);
    // The new rule goes first, ahead of the user's own. Stored rules A, "Caps Lock ->
    // Control+Option", B become entry rule, A, B.
    json rules = json::array({entryKeyRule()});
    if (json* stored = member(modifications, "rules"); isListOfObjects(stored)) {
        const auto& old = oldKarabinerRuleDescriptions();
        for (auto& rule : *stored) {
            const json* description = member(rule, "description");
            if (description != nullptr && description->is_string() &&
                old.contains(description->get_ref<const std::string&>()))
                continue;
            rules.push_back(std::move(rule));
        }
    }
    // Put back from the inside out: moving a subtree out leaves null in its place, and these
    // assignments fill it again or create a member that was absent.
    modifications["rules"] = std::move(rules);
    profile["complex_modifications"] = std::move(modifications);
    configuration["profiles"] = std::move(profiles);
    return configuration;
}

// No file at `from` is a success with no path. A copy already in `to` is kept and its path
// returned, so repeated calls with one folder preserve the earliest state.
KemoExpected<std::optional<fs::path>> KemoConfigImporter::backupKarabinerConfigIfNeeded(
    ImportFiles& files, const fs::path& from, const fs::path& to) {
    if (!files.exists(from)) return std::optional<fs::path>{};
    if (Status made = files.createFolders(to); !made)
        return KemoConfigImportError::from(made.error());
    const fs::path copy = to / "karabiner.json";
    if (!files.exists(copy)) {
        if (Status copied = files.copyNew(from, copy); !copied)
            return KemoConfigImportError::from(copied.error());
    }
    return std::optional<fs::path>(copy);
}

KemoExpected<KarabinerImportResult> KemoConfigImporter::importKarabinerRule(
    const KemoConfigImportRequest& request, const KemoConfigImportServices& services,
    const fs::path& backupURL, MissingKarabinerBehavior behavior) {
    ImportFiles& files = services.fileSystem();
    // Checked before anything is created or copied, so a skipped import leaves the disk untouched.
    if (!files.exists(request.karabinerAppURL)) {
        if (behavior == MissingKarabinerBehavior::fail)
            return KemoConfigImportError::missingKarabinerElements();
        return KarabinerImportResult{"未检测到 Karabiner-Elements，已跳过入口键规则导入。", {}};
    }
    const fs::path& configURL = request.karabinerConfigURL;
    if (Status made = files.createFolders(configURL.parent_path()); !made)
        return KemoConfigImportError::from(made.error());
    auto copy = backupKarabinerConfigIfNeeded(files, configURL, backupURL);
    if (!copy) return copy.error();

    json configuration;
    if (!files.exists(configURL)) {
        configuration = json{{"global", json{{"show_in_menu_bar", false}}},
                             {"profiles", json::array({defaultKarabinerProfile()})}};
    } else {
        auto bytes = files.read(configURL);
        if (!bytes) return KemoConfigImportError::unreadableKarabinerConfig(*copy);
        // Strict JSON: a file Karabiner itself would refuse is left exactly as it is.
        configuration = json::parse(*bytes, nullptr, false, false);
        // With exceptions off, a failed parse yields a discarded value. Valid JSON such as [] is
        // turned away too, because withEntryKeyRule needs an object.
        if (configuration.is_discarded() || !configuration.is_object())
            return KemoConfigImportError::unreadableKarabinerConfig(*copy);
    }
    // Indents by two blanks and leaves non-ASCII text, such as the rule's description, unescaped.
    const std::string rewritten = withEntryKeyRule(std::move(configuration)).dump(2, ' ', false);
    if (Status written = files.writeAtomically(configURL, rewritten); !written)
        return KemoConfigImportError::from(written.error());
    refreshKarabinerProfileIfPossible(services, request.karabinerCLIURL);
    return KarabinerImportResult{"已导入 Caps 入口键：Caps Lock 会变成 Control + Option。", *copy};
}

KemoExpected<KemoCapsEntryKeyImportResult> KemoConfigImporter::importCapsEntryKeyRule(
    const KemoConfigImportRequest& request, const KemoConfigImportServices& services) {
    const fs::path folder = request.applicationSupportURL / "backups" /
                            ("karabiner-caps-entry-key-" + backupTimestamp(services.currentTime()));
    return importKarabinerRule(request, services, folder, MissingKarabinerBehavior::fail);
}

// Gives no value when there is no process runner, the run fails, is timed out or killed, exits
// with non-zero, or prints invalid UTF-8. A successful run that prints nothing gives an empty
// string instead.
std::optional<std::string> KemoConfigImporter::runKarabinerCLI(
    const KemoConfigImportServices& services, const fs::path& cli,
    std::vector<std::string> arguments) {
    if (!services.processes) return std::nullopt;
    ProcessRequest request;
    request.executable = cli.string();
    request.arguments = std::move(arguments);
    auto result = services.processes->run(request, services.karabinerCLITimeLimitSeconds);
    if (!result || result->timedOut || result->endedBySignal || result->terminationStatus != 0)
        return std::nullopt;
    if (!isValidUtf8(result->standardOutput)) return std::nullopt;
    return std::string(trimWhitespace(result->standardOutput));
}

void KemoConfigImporter::refreshKarabinerProfileIfPossible(const KemoConfigImportServices& services,
                                                           const fs::path& cli) {
    if (!isExecutableFile(cli)) return;
    const auto name = runKarabinerCLI(services, cli, {"--show-current-profile-name"});
    if (!name || name->empty()) return;
    // Selects the profile that is already current. The name is one element of the argument list,
    // so "Default profile" needs no quoting.
    static_cast<void>(runKarabinerCLI(services, cli, {"--select-profile", *name}));
}

}  // namespace nuvek
