#pragma once

#include "platform/UrlOpener.h"

namespace nuvek {

// Opens addresses and files with the desktop's handlers. Revealing asks the file manager over
// the session bus to show the items selected; without one it opens the folder that holds the
// first item. Main thread only.
class QtUrlOpener final : public UrlOpener {
  public:
    [[nodiscard]] bool openURL(std::string_view url) override;
    [[nodiscard]] bool openPath(const std::filesystem::path& path) override;
    [[nodiscard]] bool revealInFileViewer(const std::vector<std::filesystem::path>& paths) override;
};

}  // namespace nuvek
