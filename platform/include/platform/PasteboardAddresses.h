#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/Pasteboard.h"

namespace nuvek {

// The addresses a pasteboard snapshot holds (copied files are "file:" addresses), in its order:
// the lines of its "text/uri-list", comment lines and line ends left out.
inline std::vector<std::string> pasteboardURLs(const PasteboardSnapshot& snapshot) {
    std::vector<std::string> urls;
    const auto list = snapshot.items.find(std::string_view("text/uri-list"));
    if (list == snapshot.items.end()) return urls;
    std::string_view rest = list->second;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
        if (!line.empty() && line.front() != '#') urls.emplace_back(line);
    }
    return urls;
}

}  // namespace nuvek
