#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

namespace nuvek {

// How a script plug-in card is drawn in one state: a diagonal gradient, a border and a shadow.
struct PluginCardLook {
    QColor from;
    QColor to;
    QColor border;
    double borderWidth = 1;
    QColor shadow;
    double shadowRadius = 8;

    bool operator==(const PluginCardLook&) const = default;

    // Selected stands out in accent and teal; under the pointer it glows faintly blue; else
    // white glass.
    static PluginCardLook of(bool selected, bool hovering);
    // The card's background and border in `rect`, a continuous rounded rectangle of the card's
    // corner radius.
    void paint(QPainter& painter, const QRectF& rect) const;
    static constexpr double radius = 17;

    // Between two looks, for the animated changes (`progress` from 0 to 1).
    static PluginCardLook mixed(const PluginCardLook& from, const PluginCardLook& to,
                                double progress);
};

}  // namespace nuvek
