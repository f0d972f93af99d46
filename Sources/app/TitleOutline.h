#pragma once

#include <span>
#include <string_view>

namespace nuvek {

// A title drawn ahead of time, so that showing it needs no font engine: the outlines of its
// glyphs as the font lays them out, in pixels of a font of size 1000. The steps are a painter
// path's elements: 'M' move, 'L' line, 'C' a curve's first control point followed by two 'D'
// (the second control point and the end); each takes one x, y pair of `points` in order.
struct TitleOutline {
    std::string_view title;
    double advance = 0;  // the width the text takes
    double ascent = 0;   // of the line, above the baseline
    double descent = 0;  // of the line, below it
    std::string_view steps;
    std::span<const short> points;
};

}  // namespace nuvek
