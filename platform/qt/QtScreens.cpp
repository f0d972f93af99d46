#include "platform/qt/QtScreens.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <cmath>

namespace nuvek {

WindowRect QtScreens::fromQt(const QRect& rect, double primaryHeight) {
    return WindowRect{static_cast<double>(rect.x()),
                      primaryHeight - static_cast<double>(rect.y() + rect.height()),
                      static_cast<double>(rect.width()), static_cast<double>(rect.height())};
}

QRect QtScreens::toQt(const WindowRect& rect, double primaryHeight) {
    const double top = primaryHeight - (rect.y + rect.height);
    return QRect(static_cast<int>(std::lround(rect.x)), static_cast<int>(std::lround(top)),
                 static_cast<int>(std::lround(rect.width)),
                 static_cast<int>(std::lround(rect.height)));
}

double QtScreens::primaryHeight() {
    const QScreen* primary = QGuiApplication::primaryScreen();
    return primary ? primary->geometry().height() : 0.0;
}

ScreenInfo QtScreens::describe(const QScreen& screen, double primaryHeight) {
    return ScreenInfo{fromQt(screen.geometry(), primaryHeight),
                      fromQt(screen.availableGeometry(), primaryHeight)};
}

std::vector<ScreenInfo> QtScreens::screens() const {
    std::vector<ScreenInfo> result;
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (!primary) return result;
    const double height = primaryHeight();
    result.push_back(describe(*primary, height));
    for (const QScreen* screen : QGuiApplication::screens()) {
        if (screen != primary) result.push_back(describe(*screen, height));
    }
    return result;
}

std::optional<ScreenInfo> QtScreens::mainScreen() const {
    const QScreen* screen = nullptr;
    if (const QWidget* active = QApplication::activeWindow()) screen = active->screen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return std::nullopt;
    return describe(*screen, primaryHeight());
}

}  // namespace nuvek
