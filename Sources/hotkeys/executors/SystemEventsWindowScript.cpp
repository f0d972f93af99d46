#include "hotkeys/executors/SystemEventsWindowScript.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace nuvek {

namespace {

// Truncated toward zero; values beyond the integer range are clamped rather than undefined.
std::string integerText(double value) {
    if (std::isnan(value)) return "0";
    const double truncated = std::trunc(value);
    constexpr double low = static_cast<double>(std::numeric_limits<std::int32_t>::min());
    constexpr double high = static_cast<double>(std::numeric_limits<std::int32_t>::max());
    return std::to_string(static_cast<std::int32_t>(std::clamp(truncated, low, high)));
}

}  // namespace

std::string systemEventsWindowScript(std::int32_t pid, const WindowRect& frame) {
    std::string script;
    const auto line = [&](const std::string& text) {
        if (!script.empty()) script += '\n';
        script += text;
    };
    line("tell application \"System Events\"");
    line("  set matches to application processes whose unix id is " + std::to_string(pid));
    line("  if (count of matches) is 0 then error \"process not found\"");
    line("  set targetProcess to item 1 of matches");
    line("  set bestWindow to missing value");
    line("  set bestArea to 0");
    line("  repeat with candidateWindow in windows of targetProcess");
    line("    try");
    line("      set sizeValue to size of candidateWindow");
    line("      set widthValue to item 1 of sizeValue");
    line("      set heightValue to item 2 of sizeValue");
    line("      if widthValue ≥ 320 and heightValue ≥ 180 then");
    line("        set areaValue to widthValue * heightValue");
    line("        if areaValue > bestArea then");
    line("          set bestArea to areaValue");
    line("          set bestWindow to candidateWindow");
    line("        end if");
    line("      end if");
    line("    end try");
    line("  end repeat");
    line("  if bestWindow is missing value then error \"window not found\"");
    line("  set size of bestWindow to {" + integerText(frame.width) + ", " +
         integerText(frame.height) + "}");
    line("  set position of bestWindow to {" + integerText(frame.x) + ", " + integerText(frame.y) +
         "}");
    line("end tell");
    return script;
}

}  // namespace nuvek
