/*
 * Turns starting at login on and off by writing or removing a launch agent property list that
 * opens the application's bundle. The file is the only record: launchAtLoginEnabled is recomputed
 * from it after each change, never set from the request. At start-up the refreshed flag decides
 * whether an existing file that names another bundle is rewritten.
 */
#include <system_error>

#include "AppModel.h"
#include "platform/FileIO.h"
#include "platform/PlistCodec.h"

namespace nuvek {

namespace {

// The three characters XML gives predefined entities for, in element text.
std::string escapedXmlText(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text) {
        // Each input character is handled once, so the added ampersands are not escaped again:
        // "A&B" becomes "A&amp;B".
        switch (c) {
            case '&':
                escaped += "&amp;";
                break;
            case '<':
                escaped += "&lt;";
                break;
            case '>':
                escaped += "&gt;";
                break;
            default:
                escaped += c;
        }
    }
    return escaped;
}

// Both values are escaped because a bundle path may hold "&" or "<", which would otherwise leave
// XML that the check below cannot parse.
std::string launchAgentText(std::string_view label, std::string_view bundlePath) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n"
           "<dict>\n"
           "  <key>Label</key>\n"
           "  <string>" +
           escapedXmlText(label) +
           "</string>\n"
           "  <key>ProgramArguments</key>\n"
           "  <array>\n"
           "    <string>/usr/bin/open</string>\n"
           "    <string>" +
           escapedXmlText(bundlePath) +
           "</string>\n"
           "  </array>\n"
           "  <key>RunAtLoad</key>\n"
           "  <true/>\n"
           "</dict>\n"
           "</plist>";
}

}  // namespace

std::filesystem::path AppModel::launchAgentURL() const {
    return env_.paths.launchAgents / (std::string(launchAgentID) + ".plist");
}

// True only if some program argument equals the current bundle path exactly. A missing, unreadable
// or malformed file counts as no match, and so does a single argument that is not a string, even
// after a match.
bool AppModel::launchAgentPlistMatchesCurrentApp() const {
    const auto url = launchAgentURL();
    if (!fileExists(url)) return false;
    auto bytes = readWholeFile(url);
    if (!bytes) return false;
    auto parsed = parsePropertyList(*bytes);
    if (!parsed) return false;
    const auto* top = parsed->as<PlistValue::Dictionary>();
    if (!top) return false;
    auto arguments = top->find("ProgramArguments");
    if (arguments == top->end()) return false;
    const auto* array = arguments->second.as<PlistValue::Array>();
    if (!array) return false;
    const std::string bundlePath = appBundlePath().string();
    bool found = false;
    for (const auto& argument : *array) {
        const auto* text = argument.as<std::string>();
        if (!text) return false;
        if (*text == bundlePath) found = true;
    }
    return found;
}

Status AppModel::setLaunchAtLogin(bool enabled) {
    const auto url = launchAgentURL();
    if (enabled) {
        std::error_code error;
        // A folder that already exists is no error here, so only a real failure returns.
        std::filesystem::create_directories(url.parent_path(), error);
        if (error) {
            return Error{"无法创建文件夹 " + url.parent_path().string() + "：" +
                             describeSystemError(error.value()),
                         error.value()};
        }
        return writeFileAtomically(url, launchAgentText(launchAgentID, appBundlePath().string()));
    }
    // A file that was already gone is what was asked for; one that is still there is a failure
    // the user must hear of, or the application would go on starting at login.
    std::error_code error;
    std::filesystem::remove(url, error);
    if (error && fileExists(url)) {
        return Error{"无法删除 " + url.string() + "：" + describeSystemError(error.value()),
                     error.value()};
    }
    return Status::ok();
}

void AppModel::setLaunchAtLoginEnabled(bool enabled) {
    const Status result = setLaunchAtLogin(enabled);
    // Read back even after a failure: if the file could not be removed, the switch stays on beside
    // the error text.
    launchAtLoginEnabled = launchAgentPlistMatchesCurrentApp();
    if (!result) {
        statusMessage = "开机启动设置失败：" + result.error().description;
    } else {
        statusMessage = enabled ? "已开启开机自动启动。" : "已关闭开机自动启动。";
    }
}

void AppModel::refreshLaunchAtLoginStatus() {
    launchAtLoginEnabled = launchAgentPlistMatchesCurrentApp();
}

// Relies on launchAtLoginEnabled having been read from the file just before, as start() does. No
// file means the user has it off, so none is created; a file naming the bundle's former place, say
// after a move, is rewritten.
void AppModel::repairLaunchAgentIfNeeded() {
    if (!fileExists(launchAgentURL())) return;
    if (*launchAtLoginEnabled) return;
    // A repair that fails shows as the switch left off, where turning it on reports why.
    static_cast<void>(setLaunchAtLogin(true));
    launchAtLoginEnabled = launchAgentPlistMatchesCurrentApp();
}

}  // namespace nuvek
