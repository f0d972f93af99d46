#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QRectF>

#include <string_view>
#include <vector>

class QPainter;
class QWidget;

namespace nuvek {

// The named system symbols the views show ("keyboard", "checkmark.circle.fill", …), each drawn
// here with painter paths in one colour (secondary parts at a lower opacity). A name without a
// drawing gets a neutral placeholder, never a failure. Widgets that show a symbol keep its name
// in the property "systemSymbol", so that tests can read which symbol is shown.
class SystemSymbols {
  public:
    static constexpr const char* property = "systemSymbol";

    static bool has(std::string_view name);
    // Every name with a drawing.
    static std::vector<std::string_view> names();

    // Draws the symbol fitted into `box`, centred, keeping its square aspect.
    static void paint(QPainter& painter, std::string_view name, const QRectF& box,
                      const QColor& color);
    // The symbol as a square image of `size` points (for menus and window icons).
    static QPixmap pixmap(std::string_view name, const QColor& color, int size,
                          double devicePixelRatio = 1);
    static QIcon icon(std::string_view name, const QColor& color, int size = 16);

    // Records the symbol a widget shows.
    static void tag(QWidget* widget, std::string_view name);
};

}  // namespace nuvek
