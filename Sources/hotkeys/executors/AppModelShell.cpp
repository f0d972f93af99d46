#include <filesystem>
#include <system_error>

#include "AppModel.h"
#include "hotkeys/executors/ShellOutputText.h"
#include "rules/TargetPrefixes.h"
#include "rules/Utf8Text.h"
#include "shell/AppDiagnostics.h"
#include "shell/InstallerScripts.h"

// Shell rules: a command run by a login Z shell, or a script plug-in from the application's
// resources run by bash, with a one-line feedback in the status line when it ends.

namespace nuvek {

namespace {

std::string displayName(std::string_view target) {
    if (target == "plugin:mic-toggle.sh") return "切换麦克风";
    if (pluginNameInTarget(target)) return "脚本插件";
    return "脚本";
}

// A plug-in name is a bare file name inside the Plugins folder: an imported rule file may carry
// any text, and none of it may reach a script elsewhere.
bool isBareFileName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

// The script the name resolves to, when it exists and, with every link followed, still lies
// inside the folder.
std::optional<std::filesystem::path> pluginScript(const std::filesystem::path& folder,
                                                  std::string_view name) {
    if (!isBareFileName(name)) return std::nullopt;
    const std::filesystem::path script = folder / std::filesystem::path(name);
    std::error_code error;
    if (!std::filesystem::exists(script, error)) return std::nullopt;
    const auto realFolder = std::filesystem::canonical(folder, error);
    if (error) return std::nullopt;
    const auto realScript = std::filesystem::canonical(script, error);
    if (error || realScript.parent_path() != realFolder) return std::nullopt;
    if (!std::filesystem::is_regular_file(realScript, error)) return std::nullopt;
    return script;
}

}  // namespace

std::string AppModel::shellFeedbackMessage(std::string_view displayName, std::int32_t exitCode,
                                           std::string_view output, std::string_view error) {
    // The last line of the two streams joined (output, line feed, error): the error's when it
    // has one, else the output's.
    std::string_view last = lastNonEmptyLine(error);
    if (last.empty()) last = lastNonEmptyLine(output);
    const std::string name(displayName);
    if (exitCode != 0) {
        if (!last.empty()) return name + "失败：" + std::string(last);
        return name + "失败，退出码 " + std::to_string(exitCode) + "。";
    }
    if (!last.empty()) return name + "：" + std::string(last);
    return name + "已运行。";
}

// The plug-in folder: "Resources/Plugins" beside the program, as the resources lie inside an
// application bundle on the Mac.
std::optional<std::filesystem::path> AppModel::bundledPluginDirectoryURL() const {
    if (env_.paths.executableFolder.empty()) return std::nullopt;
    return env_.paths.executableFolder / "Resources" / "Plugins";
}

PluginShellCommand AppModel::pluginShellCommand(std::string_view target) {
    using Kind = PluginShellCommand::Kind;
    const auto plugin = pluginNameInTarget(target);
    if (!plugin) return {Kind::notPlugin, {}};
    const std::string name(trimWhitespace(*plugin));
    if (name.empty()) {
        // Handing the bare "plugin:" to the shell would only fail obscurely.
        statusMessage = "脚本插件名称为空。";
        return {Kind::emptyName, {}};
    }
    if (const auto folder = bundledPluginDirectoryURL()) {
        if (const auto script = pluginScript(*folder, name)) {
            return {Kind::command, "bash " + shellQuoted(script->native())};
        }
    }
    statusMessage = "没有找到脚本插件：" + name;
    return {Kind::missing, {}};
}

void AppModel::runShell(std::string_view target) {
    const PluginShellCommand resolved = pluginShellCommand(target);
    if (resolved.kind == PluginShellCommand::Kind::missing ||
        resolved.kind == PluginShellCommand::Kind::emptyName) {
        return;
    }
    const std::string command(trimWhitespace(
        resolved.kind == PluginShellCommand::Kind::command ? resolved.command : target));
    if (command.empty()) {
        statusMessage = "脚本命令为空。";
        return;
    }
    const std::string name = displayName(target);
    const std::string received(target);
    statusMessage = "正在运行" + name + "...";
    AppDiagnostics::log("shell_start", {{"command", received}});

    const auto launchFailed = [&](const std::string& error) {
        statusMessage = name + "启动失败：" + error;
        AppDiagnostics::log("shell_launch_failed", {{"command", received}, {"error", error}});
    };
    ProcessRequest request;
    request.executable = std::string(shellExecutablePath);
    request.arguments = {"-lc", command};
    // Runs on the process machinery's thread: builds the line, logs, and hands only the text to
    // the main queue, where it lands only if the model still exists.
    auto onExit = [weakModel = std::weak_ptr<AppModel*>(selfReference_), queue = env_.mainQueue,
                   name, received](const ProcessResult& result) {
        const std::string_view output =
            isValidUtf8(result.standardOutput) ? std::string_view(result.standardOutput) : "";
        const std::string_view error =
            isValidUtf8(result.standardError) ? std::string_view(result.standardError) : "";
        std::string message = shellFeedbackMessage(name, result.terminationStatus, output, error);
        AppDiagnostics::log("shell_finished",
                            {{"command", received},
                             {"exitCode", std::to_string(result.terminationStatus)},
                             {"message", message}});
        queue->async([weakModel, message = std::move(message)] {
            if (auto model = weakModel.lock()) (*model)->statusMessage = message;
        });
    };
    const auto started = env_.processRunner->start(request, std::move(onExit));
    if (!started) launchFailed(started.error().description);
}

void AppModel::revealBundledPlugins() {
    const auto folder = bundledPluginDirectoryURL();
    std::error_code error;
    if (folder && std::filesystem::exists(*folder, error)) {
        if (!env_.urlOpener->openPath(*folder)) statusMessage = "无法打开脚本插件目录。";
        return;
    }
    statusMessage = "当前运行环境没有找到脚本插件目录。";
}

}  // namespace nuvek
