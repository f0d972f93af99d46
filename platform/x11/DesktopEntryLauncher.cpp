/*
 * Starts applications from their desktop entries and finds the entry that handles an address, both
 * through GIO. launch() loads the entry, turns down those it cannot run with a message naming
 * them, then starts the program and reports its process id. defaultHandler() gives back an entry's
 * path, which can be handed to launch().
 */
#include "platform/x11/DesktopEntryLauncher.h"

#include <gio/gdesktopappinfo.h>

#include <algorithm>

#include "platform/x11/GLibPointers.h"

namespace nuvek {
namespace {

// GIO calls this during the launch with the new child's id; `data` must point to a std::int32_t
// that outlives that call.
void rememberPid(GDesktopAppInfo*, GPid pid, gpointer data) {
    *static_cast<std::int32_t*>(data) = static_cast<std::int32_t>(pid);
}

std::string nameOf(GAppInfo* info, const std::filesystem::path& entry) {
    const char* name = g_app_info_get_name(info);
    return name && *name ? name : entry.filename().string();
}

}  // namespace

Expected<std::int32_t> DesktopEntryLauncher::launch(const std::filesystem::path& entry) const {
    // GIO refuses an entry that cannot be read, is not an application, or whose TryExec or Exec
    // program is missing.
    const GObjectPointer<GDesktopAppInfo> info(g_desktop_app_info_new_from_filename(entry.c_str()));
    if (!info) return Error{"无法读取应用入口：" + entry.string()};
    GAppInfo* app = G_APP_INFO(info.get());
    // Loading by file name does not turn down a Hidden entry, so that is tested separately.
    if (g_desktop_app_info_get_is_hidden(info.get())) {
        return Error{"应用入口已隐藏，不能打开：" + nameOf(app, entry)};
    }
    const char* commandLine = g_app_info_get_commandline(app);
    if (!commandLine || !*commandLine) {
        return Error{"应用入口没有可运行的命令：" + nameOf(app, entry)};
    }
    // The variable is set in the child's environment only; this process keeps its own DISPLAY.
    const GObjectPointer<GAppLaunchContext> context(g_app_launch_context_new());
    if (!displayName_.empty()) {
        g_app_launch_context_setenv(context.get(), "DISPLAY", displayName_.c_str());
    }
    // Stays 0 when the callback never runs, as with a start over D-Bus.
    std::int32_t pid = 0;
    GError* failure = nullptr;
    const gboolean started = g_desktop_app_info_launch_uris_as_manager(
        info.get(), nullptr, context.get(), G_SPAWN_SEARCH_PATH, nullptr, nullptr, rememberPid,
        &pid, &failure);
    // Takes ownership at once, so the error is freed on either return below.
    const GLibError error(failure);
    if (!started) {
        return Error{"无法启动 " + nameOf(app, entry) + "：" +
                     (error ? error->message : std::string("未知错误"))};
    }
    return pid;
}

std::optional<std::filesystem::path> DesktopEntryLauncher::defaultHandler(
    std::string_view url) const {
    const auto colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0) return std::nullopt;
    const std::string scheme(url.substr(0, colon));
    // Rejects text whose first colon does not end a scheme: "/tmp/a:b" would give "/tmp/a", and
    // "/" is not allowed.
    const bool wellFormed = std::all_of(scheme.begin(), scheme.end(), [](char c) {
        return g_ascii_isalnum(c) || c == '+' || c == '-' || c == '.';
    });
    if (!wellFormed) return std::nullopt;
    const GObjectPointer<GAppInfo> handler(g_app_info_get_default_for_uri_scheme(scheme.c_str()));
    if (!handler || !G_IS_DESKTOP_APP_INFO(handler.get())) return std::nullopt;
    // The string belongs to `handler`, so it is copied into a path before that is released.
    const char* file = g_desktop_app_info_get_filename(G_DESKTOP_APP_INFO(handler.get()));
    if (!file) return std::nullopt;
    return std::filesystem::path(file);
}

}  // namespace nuvek
