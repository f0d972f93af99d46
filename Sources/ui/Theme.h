#pragma once

#include <QColor>
#include <QFont>

namespace nuvek {

// The one light theme of the main window: twenty fixed colours (they never follow the system
// appearance) and the system font at an explicit size and weight. Lengths are points, drawn as
// pixels at scale 1.
struct Theme {
    static QColor accent() { return rgb(0.02, 0.36, 0.95); }
    static QColor teal() { return rgb(0.00, 0.49, 0.42); }
    static QColor amber() { return rgb(0.86, 0.52, 0.10); }
    static QColor ruby() { return rgb(0.86, 0.18, 0.24); }
    static QColor violet() { return rgb(0.42, 0.23, 0.82); }
    static QColor ink() { return rgb(0.07, 0.08, 0.09); }
    static QColor muted() { return rgb(0.40, 0.45, 0.47); }
    static QColor appBackground() { return rgb(0.94, 0.965, 0.975); }
    static QColor sidebarBackground() { return rgb(0.90, 0.95, 0.965); }
    static QColor surface() { return rgb(1, 1, 1); }
    static QColor softSurface() { return rgb(0.97, 0.98, 0.985); }
    static QColor line() { return rgb(0.84, 0.87, 0.88); }
    static QColor indigo() { return rgb(0.12, 0.20, 0.46); }
    static QColor glowBlue() { return rgb(0.12, 0.46, 1.0); }
    static QColor glassLine() { return white(0.72); }
    static QColor chrome() { return rgb(0.925, 0.948, 0.958); }
    static QColor sidebarTint() { return rgb(0.885, 0.935, 0.955); }
    static QColor elevatedSurface() { return white(0.88); }
    static QColor hairline() { return black(0.07); }
    static QColor softShadow() { return black(0.055); }

    static QColor white(double opacity = 1) { return QColor::fromRgbF(1, 1, 1, float(opacity)); }
    static QColor black(double opacity = 1) { return QColor::fromRgbF(0, 0, 0, float(opacity)); }
    static QColor clear() { return QColor::fromRgbF(0, 0, 0, 0); }
    static QColor rgb(double red, double green, double blue, double opacity = 1) {
        return QColor::fromRgbF(float(red), float(green), float(blue), float(opacity));
    }

    // The colour at an extra opacity: it multiplies with the colour's own.
    static QColor opacity(QColor color, double factor) {
        color.setAlphaF(float(color.alphaF() * factor));
        return color;
    }
    // The colour at this opacity, whatever its own.
    static QColor withAlpha(QColor color, double alpha) {
        color.setAlphaF(float(alpha));
        return color;
    }
    // Straight-line blend of two colours, components and opacity alike (animations).
    static QColor mix(const QColor& from, const QColor& to, double progress);

    // The system font at `size` points; `monospaced` for key combinations.
    static QFont font(double size, QFont::Weight weight, bool monospaced = false);
    // Body text, and what has no font of its own (the menu bar, menus, dialogs) speaks: one font
    // for the whole interface, as on macOS, and one set of glyphs to load.
    static QFont bodyFont() { return font(12, QFont::Medium); }
};

}  // namespace nuvek
