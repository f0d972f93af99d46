#pragma once

#include <cstdio>
#include <string>

#include "platform/WindowRect.h"

// How the scroll engine's log lines write their values.
namespace nuvek::scrolllog {

inline const char* truth(bool value) {
    return value ? "true" : "false";
}

inline std::string decimal3(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.3f", value);
    return text;
}

// Two values "%.3f", joined by a comma (a point, an axis pair).
inline std::string pair3(double a, double b) {
    return decimal3(a) + "," + decimal3(b);
}

inline std::string formatRect(const WindowRect& r) {
    return pair3(r.x, r.y) + "," + pair3(r.width, r.height);
}

}  // namespace nuvek::scrolllog
