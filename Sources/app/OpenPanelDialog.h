#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace nuvek {

// The file chooser behind the model's open panel, shown without blocking. Folders alone: a
// folder chooser; files (with or without folders): a file chooser.
struct OpenPanelDialog {
    struct Options {
        std::string title;
        std::string prompt;  // the confirming button
        bool canChooseFiles = true;
        bool canChooseDirectories = false;
        bool allowsMultipleSelection = false;
        std::filesystem::path directory;  // where it starts (empty: the dialog's choice)
    };
    using Completion = std::function<void(std::optional<std::filesystem::path>)>;

    // `completion` runs once on the main thread with the first chosen item, or nothing when the
    // user cancelled.
    static void begin(const Options& options, Completion completion);

    // Any request with the option fields by these names.
    template <class Request>
    static Options optionsOf(const Request& request) {
        return Options{request.title,
                       request.prompt,
                       request.canChooseFiles,
                       request.canChooseDirectories,
                       request.allowsMultipleSelection,
                       std::filesystem::path(request.directory)};
    }
};

}  // namespace nuvek
