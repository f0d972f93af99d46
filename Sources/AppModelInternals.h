#pragma once

// What the model's own definitions need beyond AppModel.h: the engines and platform objects it
// owns as complete types, and its private types. Only the model's .cpp files (and a test's
// access to the model's privates) include it.

#include <filesystem>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "AppModel.h"
#include "hotkeys/engine/HotkeyManager.h"
#include "hotkeys/executors/WindowAccess.h"
#include "phrases/PhraseExpander.h"
#include "platform/EventTap.h"
#include "platform/ProcessActivity.h"
#include "platform/RunLoop.h"
#include "scroll/ScrollEngine.h"
#include "status/SystemMonitor.h"
#include "switcher/ClassicTabSwitcher.h"

namespace nuvek {

// Folder listings and bundles read during one batch of lookups (one lookup, or a whole repair or
// reload): the file system is taken as standing still for that long, so each bundle is read
// once.

// What the lookups read of a bundle's information dictionary.
struct AppModel::BundleFacts {
    bool exists = false;  // a folder is there
    // False for a desktop entry the desktop keeps out of its application lists.
    bool listed = true;
    std::optional<std::string> bundleIdentifier;
    // "CFBundleDisplayName"; for a desktop entry its Name localised for the user's language.
    std::optional<std::string> displayName;
    std::optional<std::string> bundleName;  // "CFBundleName"
    // The two names as name lookups compare them.
    std::optional<std::string> comparableDisplayName;
    std::optional<std::string> comparableBundleName;
};

// An application bundle listed in a searched folder.
struct AppModel::ApplicationEntry {
    std::filesystem::path url;
    // The file name without ".app" (or ".desktop"), as lookups compare it.
    std::string comparableName;
};

struct AppModel::LookupMemo {
    std::unordered_map<std::string, std::vector<ApplicationEntry>> listings;
    std::unordered_map<std::string, BundleFacts> bundles;
};

// Holds the memo for as long as the outermost batch lives; batches nest.
class AppModel::LookupBatch {
  public:
    explicit LookupBatch(const AppModel& model);
    ~LookupBatch();
    LookupBatch(const LookupBatch&) = delete;
    LookupBatch& operator=(const LookupBatch&) = delete;

  private:
    const AppModel& model_;
};

// The front application and the window an action on the front window works on.
struct AppModel::FrontWindow {
    RunningApplication application;
    AXElement window;
};

// The rungs of the bring-to-front ladder, in the order it climbs them.
enum class AppModel::LadderAttempt { fast, workspace, appleScript, repair, settle };

}  // namespace nuvek
