#pragma once

#include <filesystem>
#include <string>

namespace nuvek {

// One application of a freedesktop.org desktop as its desktop entry describes it: what the
// catalogue shows, what launching runs and what a running process is matched by.
struct DesktopEntry {
    // The desktop-file id: the path below its applications folder, "/" written as "-"
    // ("org.example.Editor.desktop", "kde-konsole.desktop").
    std::string id;
    std::filesystem::path path;
    std::string name;           // Name as written, untranslated; never empty
    std::string localizedName;  // Name in the user's language; empty when it has no translation
    std::string exec;           // the command line with its field codes; never empty
    std::string icon;           // a theme icon name or an absolute file; may be empty
    std::string startupWMClass;
    // The program Exec runs, found on PATH with links resolved (what /proc/<pid>/exe shows);
    // empty when it is an interpreter or launcher of other programs, or cannot be found.
    std::filesystem::path program;
    bool noDisplay = false;  // an application, but not for menus and launchers
    bool hidden = false;     // as if deleted: neither listed nor launched
    bool shownHere = true;   // OnlyShowIn/NotShowIn allow the current desktop

    // Whether launchers list it.
    bool listed() const { return !noDisplay && !hidden && shownHere; }
    bool operator==(const DesktopEntry&) const = default;
};

}  // namespace nuvek
