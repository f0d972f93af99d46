#include "platform/x11/DesktopEntryFile.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "platform/x11/GLibPointers.h"

namespace nuvek {
namespace {

constexpr const char* group = "Desktop Entry";

std::string text(GKeyFile* file, const char* key) {
    const GLibText value(g_key_file_get_string(file, group, key, nullptr));
    return value ? std::string(value.get()) : std::string();
}

bool flag(GKeyFile* file, const char* key) {
    return g_key_file_get_boolean(file, group, key, nullptr) != FALSE;
}

std::vector<std::string> list(GKeyFile* file, const char* key) {
    const GLibTextList values(g_key_file_get_string_list(file, group, key, nullptr, nullptr));
    std::vector<std::string> result;
    if (!values) return result;
    for (gchar** value = values.get(); *value; ++value) result.emplace_back(*value);
    return result;
}

// Name for the first of the user's languages it has a translation for (GLib tries each
// language's variants, "zh_CN" then "zh"); empty when it has none.
std::string localizedName(GKeyFile* file, const std::vector<std::string>& languages) {
    for (const auto& language : languages) {
        const GLibText found(g_key_file_get_locale_for_key(file, group, "Name", language.c_str()));
        if (!found) continue;
        const GLibText value(
            g_key_file_get_locale_string(file, group, "Name", language.c_str(), nullptr));
        if (value) return value.get();
    }
    return {};
}

// The first of the current desktops that either list names decides; without one, only an
// entry that names no desktop to be shown in is shown.
bool shownOn(const std::vector<std::string>& desktops, const std::vector<std::string>& onlyShowIn,
             const std::vector<std::string>& notShowIn) {
    const auto names = [](const std::vector<std::string>& in, const std::string& desktop) {
        return std::find(in.begin(), in.end(), desktop) != in.end();
    };
    for (const auto& desktop : desktops) {
        if (names(onlyShowIn, desktop)) return true;
        if (names(notShowIn, desktop)) return false;
    }
    return onlyShowIn.empty();
}

// Programs that run other programs: a process of theirs says nothing about which entry
// started it.
constexpr std::string_view runners[] = {"sh",      "bash", "dash", "zsh",  "env",     "python",
                                        "python3", "perl", "ruby", "node", "java",    "flatpak",
                                        "snap",    "wine", "gjs",  "mono", "xdg-open"};

// The program of a runnable Exec; nothing when Exec is empty, does not parse as a command line
// (field codes parse as ordinary words) or names a program that is not on PATH.
std::optional<std::filesystem::path> execProgram(const std::string& exec,
                                                 const ProgramLocator& programs) {
    gint count = 0;
    gchar** words = nullptr;
    if (exec.empty() || !g_shell_parse_argv(exec.c_str(), &count, &words, nullptr)) {
        return std::nullopt;
    }
    const GLibTextList argv(words);
    if (count < 1) return std::nullopt;
    auto program = programs.locate(argv.get()[0]);
    if (!program) return std::nullopt;
    const std::string base = program->filename().string();
    for (auto runner : runners) {
        if (base == runner) return std::filesystem::path();
    }
    return *program;
}

}  // namespace

std::optional<DesktopEntry> readDesktopEntry(const std::filesystem::path& path, std::string id,
                                             const DesktopEntryContext& context,
                                             const ProgramLocator& programs) {
    const GLibKeyFile file(g_key_file_new());
    if (!g_key_file_load_from_file(file.get(), path.c_str(), G_KEY_FILE_KEEP_TRANSLATIONS,
                                   nullptr)) {
        return std::nullopt;
    }
    if (!g_key_file_has_group(file.get(), group)) return std::nullopt;
    DesktopEntry entry;
    entry.id = std::move(id);
    entry.path = path;
    entry.hidden = flag(file.get(), "Hidden");
    entry.noDisplay = flag(file.get(), "NoDisplay");
    entry.shownHere = shownOn(context.currentDesktops, list(file.get(), "OnlyShowIn"),
                              list(file.get(), "NotShowIn"));
    entry.name = text(file.get(), "Name");
    entry.localizedName = localizedName(file.get(), context.languages);
    entry.exec = text(file.get(), "Exec");
    entry.icon = text(file.get(), "Icon");
    entry.startupWMClass = text(file.get(), "StartupWMClass");
    if (entry.hidden || entry.noDisplay) {
        entry.program = execProgram(entry.exec, programs).value_or(std::filesystem::path());
        return entry;
    }

    if (text(file.get(), "Type") != "Application" || entry.name.empty()) return std::nullopt;
    const std::string tryExec = text(file.get(), "TryExec");
    if (!tryExec.empty() && !programs.locate(tryExec)) return std::nullopt;
    auto program = execProgram(entry.exec, programs);
    if (!program) return std::nullopt;
    entry.program = std::move(*program);
    return entry;
}

std::string desktopEntryIcon(const std::filesystem::path& path) {
    const GLibKeyFile file(g_key_file_new());
    if (!g_key_file_load_from_file(file.get(), path.c_str(), G_KEY_FILE_NONE, nullptr)) return {};
    return text(file.get(), "Icon");
}

}  // namespace nuvek
