/*
 * Flattens a window-level snapshot into plain text fields, so that it can be logged beside other
 * text values.
 */
#include "hotkeys/activation/AppWindowLevelSnapshot.h"

namespace nuvek {

std::map<std::string, std::string> AppWindowLevelSnapshot::payload() const {
    // A missing rank gives "none" and topmost "false", since an empty optional never equals 0;
    // rank 0 gives "0" and "true".
    return {
        {"axFocusedTitle", axFocusedTitle},
        {"axMainTitle", axMainTitle},
        {"targetWindowCount", std::to_string(targetWindowCount)},
        {"targetWindowRank", targetWindowRank ? std::to_string(*targetWindowRank) : "none"},
        {"targetWindowTitle", targetWindowTitle},
        {"targetWindowTopmost", targetWindowRank == 0 ? "true" : "false"},
        {"topOwner", topOwner},
        {"topPID", topPID ? std::to_string(*topPID) : "none"},
        {"topTitle", topTitle},
        {"visibleWindowCount", std::to_string(visibleWindowCount)},
    };
}

}  // namespace nuvek
