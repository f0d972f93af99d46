#pragma once

#include <filesystem>
#include <string>

namespace nuvek {

// What an open panel asks the user for. The shell shows it without blocking and answers with the
// chosen item, or nothing when the user cancels.
struct OpenPanelRequest {
    std::string title;
    std::string prompt;
    bool canChooseFiles = true;
    bool canChooseDirectories = false;
    bool allowsMultipleSelection = false;
    std::filesystem::path directory;

    bool operator==(const OpenPanelRequest&) const = default;
};

}  // namespace nuvek
