#pragma once

#include <cstdio>
#include <string>

// How log lines write their values, alike in every module.
namespace nuvek::logvalue {

inline const char* truth(bool value) {
    return value ? "true" : "false";
}

inline std::string decimal3(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.3f", value);
    return text;
}

}  // namespace nuvek::logvalue
