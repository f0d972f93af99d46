#pragma once

#include "support/ModelFixture.h"

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QTest>
#include <QWidget>

#include <string>

// Readable failure messages for Qt texts.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << text.toStdString();
}

namespace nuvek::test {

// Shows `window` and makes it the active window, so that focus given to one of its widgets takes
// (the offscreen platform activates only on request). False if it never became active.
[[nodiscard]] inline bool activate(QWidget& window) {
    window.show();
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

// A model in a temporary home on virtual time, with the views' event loop at hand.
class UiFixture : public ModelFixture {
  protected:
    // Lets the scheduled refresh (and any other posted work) run.
    static void flush() {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    // The widget as drawn now.
    static QImage render(QWidget& widget) {
        QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        widget.render(&image);
        return image;
    }
    static QColor pixel(QWidget& widget, QPoint at) { return render(widget).pixelColor(at); }
    static QString symbolOf(const QObject* object) {
        return object->property("systemSymbol").toString();
    }
    // A model holding exactly these rules (as if loaded; nothing merged in).
    AppModel& modelWithRules(const std::vector<ShortcutItem>& rules) {
        AppModel& m = makeModel();
        m.items = rules;
        m.selectedID = std::nullopt;
        return m;
    }
};

// Colours compared within a small tolerance per channel (anti-aliasing, rounding).
inline bool near(const QColor& a, const QColor& b, int tolerance = 6) {
    return std::abs(a.red() - b.red()) <= tolerance &&
           std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

}  // namespace nuvek::test
