#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

namespace nuvek {

// Hands addresses, files and folders to the desktop's default handlers: web addresses to the
// browser, system-settings addresses to the settings, a folder to the file viewer. Opening
// reports only whether the request was accepted; nothing waits for the handler.
class UrlOpener {
  public:
    virtual ~UrlOpener() = default;

    // An address with a scheme ("https://…", "x-apple.systempreferences:…").
    [[nodiscard]] virtual bool openURL(std::string_view url) = 0;
    // A file or folder, with the application that handles it.
    [[nodiscard]] virtual bool openPath(const std::filesystem::path& path) = 0;
    // Shows the file viewer with these items selected (or, without one, their folder).
    [[nodiscard]] virtual bool revealInFileViewer(
        const std::vector<std::filesystem::path>& paths) = 0;
};

}  // namespace nuvek
