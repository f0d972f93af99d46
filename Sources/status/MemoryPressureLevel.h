/*
 * Names the three pressure levels in two ways, a stable raw word and a Chinese title, and turns a
 * raw word back into its level.
 */
#pragma once

#include <optional>
#include <string_view>

namespace nuvek {

// How tight memory is, by the share in use.
enum class MemoryPressureLevel { normal, elevated, high };

constexpr std::string_view rawValue(MemoryPressureLevel level) {
    switch (level) {
        case MemoryPressureLevel::normal:
            return "normal";
        case MemoryPressureLevel::elevated:
            return "elevated";
        case MemoryPressureLevel::high:
            return "high";
    }
    // Reached only by a value outside the enumerators, such as a cast integer.
    return "normal";
}

constexpr std::string_view title(MemoryPressureLevel level) {
    switch (level) {
        case MemoryPressureLevel::normal:
            return "正常";
        case MemoryPressureLevel::elevated:
            return "偏高";
        case MemoryPressureLevel::high:
            return "紧张";
    }
    return "正常";
}

struct MemoryPressureLevels {
    // Compares against rawValue, so both directions share one spelling. The match is exact: "High"
    // gives nullopt. A new level must also join this list.
    static constexpr std::optional<MemoryPressureLevel> fromRaw(std::string_view raw) {
        for (const auto level : {MemoryPressureLevel::normal, MemoryPressureLevel::elevated,
                                 MemoryPressureLevel::high}) {
            if (rawValue(level) == raw) return level;
        }
        return std::nullopt;
    }
};

}  // namespace nuvek
