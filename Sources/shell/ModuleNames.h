#pragma once

#include <array>
#include <string_view>

namespace nuvek {

// The keys of the main window's pages, as the model's selectedModuleName holds them; named once
// for the model, the shell and the views.
struct ModuleNames {
    // the top navigation's modules
    static constexpr std::string_view shortcuts = "功能快捷键";
    static constexpr std::string_view launcher = "App 启动器";
    static constexpr std::string_view phrases = "快捷短语";
    static constexpr std::string_view pluginCenter = "插件中心";
    static constexpr std::string_view about = "关于";
    // a page outside the navigation
    static constexpr std::string_view systemStatus = "系统状态";
    // the module of the script plug-ins' rules; as a page it is retired like the two below
    static constexpr std::string_view scriptPlugins = "内置插件";
    // retired pages: selecting one opens the plug-in centre
    static constexpr std::string_view oneClickDeploy = "一键部署";
    static constexpr std::string_view scrollFeel = "滚动手感";

    // The top navigation's modules, in order.
    static constexpr std::array<std::string_view, 5> navigation{shortcuts, launcher, phrases,
                                                                pluginCenter, about};
};

}  // namespace nuvek
