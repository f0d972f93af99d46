#pragma once

#include <vector>

#include "platform/x11/DesktopEntry.h"
#include "platform/x11/X11ApplicationEntries.h"

namespace nuvek {

// The entry a running process belongs to, among `entries` in precedence order (each id once):
// the first whose StartupWMClass is the WM_CLASS instance, else its class (a browser's web
// applications share its class and differ by instance); else the first whose id without
// ".desktop" is either part (also the last part of a reverse-DNS id, so
// "org.example.Editor.desktop" owns the class "Editor"); else the first whose program is the
// process's executable. WM_CLASS compares without regard to ASCII case, as window managers do.
// Nothing when none matches. Pure: same answer for the same arguments.
const DesktopEntry* desktopEntryForProcess(const std::vector<DesktopEntry>& entries,
                                           const X11ClientProcess& process);

}  // namespace nuvek
