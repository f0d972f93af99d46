#pragma once

#include <filesystem>
#include <functional>
#include <optional>

#include "OpenPanelRequest.h"

namespace nuvek {

// The file chooser behind the model's open panel, shown without blocking. Folders alone: a
// folder chooser; files (with or without folders): a file chooser.
struct OpenPanelDialog {
    using Options = OpenPanelRequest;
    using Completion = std::function<void(std::optional<std::filesystem::path>)>;

    // `completion` runs once on the main thread with the first chosen item, or nothing when the
    // user cancelled.
    static void begin(const Options& options, Completion completion);
};

}  // namespace nuvek
