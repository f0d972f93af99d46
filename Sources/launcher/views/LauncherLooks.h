#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>

class QPainter;

#include "launcher/LauncherUtilityKind.h"
#include "launcher/views/LauncherAppStatus.h"

namespace nuvek {

// The launcher's looks as plain values: each state-and-hover table is one function, and the
// widgets paint from what it returns (blending the hovering and resting looks while the hover
// animates), so the tables are checked without drawing anything.

// A raised surface: a gradient from the top-leading to the bottom-trailing corner, a 1-point
// outline, a black shadow and a scale about the centre.
struct LauncherSurfaceLook {
    QColor from;
    QColor to;
    QColor stroke;
    QColor shadow;
    double shadowRadius = 0;
    double shadowY = 0;
    double scale = 1;

    bool operator==(const LauncherSurfaceLook&) const = default;
};

// Paints the surface's gradient and outline in a continuous rounded rectangle of `radius`,
// scaled about its centre; the painter stays scaled, so what is drawn next follows the surface.
void paintSurface(QPainter& painter, const QRectF& box, double radius,
                  const LauncherSurfaceLook& look);

// Straight-line blend, every colour and number alike (the hover animation).
LauncherSurfaceLook blend(const LauncherSurfaceLook& from, const LauncherSurfaceLook& to,
                          double progress);

// The page's application card: hovering wins over every state.
LauncherSurfaceLook appCardLook(LauncherAppStatus::State state, bool hovering);
// The floating launcher's result row: hovering replaces the fill and outline of every state.
LauncherSurfaceLook resultRowLook(LauncherAppStatus::State state, bool hovering);
// The calculator or web card, in its tint.
LauncherSurfaceLook utilityCardLook(const QColor& tint, bool hovering);

// The utility card's tint, symbol and first line by kind.
QColor utilityTint(LauncherUtilityKind kind);
const char* utilitySymbol(LauncherUtilityKind kind);

// The utility card's measures (points) in its compact and full sizes.
struct LauncherUtilityCardMetrics {
    int spacing;
    int inset;
    int height;
    double radius;
    int tileSide;
    double tileRadius;
    int symbolSize;
    int textSpacing;
    double kindSize;
    double valueSize;
    double subtitleSize;
    double pillTextSize;
    int pillInset;
    int pillHeight;

    bool operator==(const LauncherUtilityCardMetrics&) const = default;
};
LauncherUtilityCardMetrics utilityCardMetrics(bool compact);

// A capsule with one line of text: the hot-key pill.
struct LauncherPillLook {
    double fontSize;
    QColor text;
    QColor fill;
    QColor stroke;
    int inset;
    int height;

    bool operator==(const LauncherPillLook&) const = default;
};
LauncherPillLook shortcutPillLook(bool compact, bool active);
// The smallest share of its font size a pill's text shrinks to before it is cut.
inline constexpr double shortcutPillMinimumScale = 0.72;

}  // namespace nuvek
