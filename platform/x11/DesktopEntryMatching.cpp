/*
 * Decides which desktop entry a running process belongs to by trying ever weaker evidence:
 * declared window class, entry id, then executable. Each test goes through the whole list before
 * the next begins, so a strong match late in the list beats a weak one early in it.
 */
#include "platform/x11/DesktopEntryMatching.h"

#include <algorithm>
#include <string_view>

namespace nuvek {
namespace {

bool sameIgnoringCase(std::string_view a, std::string_view b) {
    // Folds A to Z only; other bytes, such as those of UTF-8 letters, must be equal.
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [&](char x, char y) { return lower(x) == lower(y); });
}

// The window classes of a process, class first; empty parts left out.
bool classIs(const X11ClientProcess& process, std::string_view name) {
    if (name.empty()) return false;
    return (!process.wmClassName.empty() && sameIgnoringCase(process.wmClassName, name)) ||
           (!process.wmClassInstance.empty() && sameIgnoringCase(process.wmClassInstance, name));
}

// "org.example.Editor.desktop" is tried as "org.example.Editor", then as "Editor". A stem ending
// in a dot leaves an empty last part, which classIs rejects.
bool idIsClass(const DesktopEntry& entry, const X11ClientProcess& process) {
    std::string_view stem = entry.id;
    if (stem.ends_with(".desktop")) stem.remove_suffix(8);
    if (classIs(process, stem)) return true;
    const auto dot = stem.rfind('.');
    return dot != std::string_view::npos && classIs(process, stem.substr(dot + 1));
}

// The pointer leads into the caller's vector and is valid only while that vector lives unchanged.
template <class Test>
const DesktopEntry* firstWhere(const std::vector<DesktopEntry>& entries, Test test) {
    const auto found = std::find_if(entries.begin(), entries.end(), test);
    return found == entries.end() ? nullptr : &*found;
}

}  // namespace

const DesktopEntry* desktopEntryForProcess(const std::vector<DesktopEntry>& entries,
                                           const X11ClientProcess& process) {
    // The instance first: a browser's web applications share its class and differ by instance.
    for (const std::string* part : {&process.wmClassInstance, &process.wmClassName}) {
        // An empty part would equal the empty startupWMClass of the first entry that declares
        // none.
        if (part->empty()) continue;
        if (const auto* entry = firstWhere(entries, [&](const DesktopEntry& candidate) {
                return sameIgnoringCase(candidate.startupWMClass, *part);
            })) {
            return entry;
        }
    }
    if (const auto* entry = firstWhere(entries, [&](const DesktopEntry& candidate) {
            return idIsClass(candidate, process);
        })) {
        return entry;
    }
    if (!process.executable || process.executable->empty()) return nullptr;
    // readDesktopEntry leaves `program` empty for shells, interpreters and other runners, so a
    // Python process is not credited to whichever entry starts with python3.
    return firstWhere(entries, [&](const DesktopEntry& candidate) {
        return !candidate.program.empty() && candidate.program == *process.executable;
    });
}

}  // namespace nuvek
