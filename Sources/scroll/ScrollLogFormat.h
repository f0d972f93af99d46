#pragma once

#include <string>

#include "platform/WindowRect.h"
#include "shell/LogValues.h"

// How the scroll engine's log lines write their values.
namespace nuvek::scrolllog {

using logvalue::decimal3;
using logvalue::truth;

// Two values "%.3f", joined by a comma (a point, an axis pair).
inline std::string pair3(double a, double b) {
    return decimal3(a) + "," + decimal3(b);
}

inline std::string formatRect(const WindowRect& r) {
    return pair3(r.x, r.y) + "," + pair3(r.width, r.height);
}

}  // namespace nuvek::scrolllog
