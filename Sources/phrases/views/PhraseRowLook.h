#pragma once

#include <QColor>

namespace nuvek {

// How a phrase row is drawn in one state: a gradient in its rounded rectangle and a border.
struct PhraseRowLook {
    QColor from;
    QColor to;
    bool diagonal = false;  // top-left to bottom-right, else left to right
    QColor border;
    double borderWidth = 1;

    bool operator==(const PhraseRowLook&) const = default;
};

// The selected row stands out in the accent colour, a row under the pointer glows faintly blue,
// the others are white glass.
PhraseRowLook phraseRowLook(bool selected, bool hovering);

// Between two looks, for the animated changes (`progress` from 0 to 1).
PhraseRowLook mixedLook(const PhraseRowLook& from, const PhraseRowLook& to, double progress);

}  // namespace nuvek
