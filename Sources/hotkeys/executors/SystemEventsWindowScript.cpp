/*
 * Builds the script as a list of lines in which the process id and the four frame numbers are the
 * only variable parts. All five go in as plain integers, so nothing needs quoting or escaping.
 */
#include "hotkeys/executors/SystemEventsWindowScript.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "rules/Joined.h"

namespace nuvek {

namespace {

// Truncated toward zero; values beyond the integer range are clamped rather than undefined.
std::string integerText(double value) {
    // Clamping leaves NaN as it is, and converting NaN to an integer is undefined, so it is caught
    // first.
    if (std::isnan(value)) return "0";
    const double truncated = std::trunc(value);
    // Both limits are exact as doubles, so the conversion after the clamp stays in range: -10.7
    // gives -10, and 1e12 gives 2147483647.
    constexpr double low = static_cast<double>(std::numeric_limits<std::int32_t>::min());
    constexpr double high = static_cast<double>(std::numeric_limits<std::int32_t>::max());
    return std::to_string(static_cast<std::int32_t>(std::clamp(truncated, low, high)));
}

}  // namespace

// The `try` block passes over a window whose size cannot be read, and the strict comparison keeps
// the first of equally large windows. The two `error` statements end the script as failed when the
// process or a fitting window is not found.
std::string systemEventsWindowScript(std::int32_t pid, const WindowRect& frame) {
    const std::string lines[] = {
        "tell application \"System Events\"",
        "  set matches to application processes whose unix id is " + std::to_string(pid),
        "  if (count of matches) is 0 then error \"process not found\"",
        "  set targetProcess to item 1 of matches",
        "  set bestWindow to missing value",
        "  set bestArea to 0",
        "  repeat with candidateWindow in windows of targetProcess",
        "    try",
        "      set sizeValue to size of candidateWindow",
        "      set widthValue to item 1 of sizeValue",
        "      set heightValue to item 2 of sizeValue",
        "      if widthValue ≥ 320 and heightValue ≥ 180 then",
        "        set areaValue to widthValue * heightValue",
        "        if areaValue > bestArea then",
        "          set bestArea to areaValue",
        "          set bestWindow to candidateWindow",
        "        end if",
        "      end if",
        "    end try",
        "  end repeat",
        "  if bestWindow is missing value then error \"window not found\"",
        "  set size of bestWindow to {" + integerText(frame.width) + ", " +
            integerText(frame.height) + "}",
        "  set position of bestWindow to {" + integerText(frame.x) + ", " + integerText(frame.y) +
            "}",
        "end tell",
    };
    return joined(lines, "\n");
}

}  // namespace nuvek
