/*
 * Reports displays, pointer position and layout changes, flipping Qt's y axis against the primary
 * display's height. That height is read again on each query, so rectangles kept from before it
 * changed do not fit with later ones. observeChanges() tells only that something changed; the
 * handler has to query again for the new values.
 */
#include "platform/qt/QtScreens.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>

#include <cmath>

namespace nuvek {

// The result's y names the bottom edge. With a primary height of 1080, a Qt rectangle at y 100 and
// 200 high ends at 300 and gets y 780.
WindowRect QtScreens::fromQt(const QRect& rect, double primaryHeight) {
    return WindowRect{static_cast<double>(rect.x()),
                      primaryHeight - static_cast<double>(rect.y() + rect.height()),
                      static_cast<double>(rect.width()), static_cast<double>(rect.height())};
}

// The inverse of fromQt: y 780 and height 200 under 1080 give the top 100 again. Position and size
// are rounded separately, so a far edge can land a pixel away from its own rounded value.
QRect QtScreens::toQt(const WindowRect& rect, double primaryHeight) {
    const double top = primaryHeight - (rect.y + rect.height);
    return QRect(static_cast<int>(std::lround(rect.x)), static_cast<int>(std::lround(top)),
                 static_cast<int>(std::lround(rect.width)),
                 static_cast<int>(std::lround(rect.height)));
}

// 0 without a primary screen; screens() and mouseLocation() return before using it in that case.
double QtScreens::primaryHeight() {
    const QScreen* primary = QGuiApplication::primaryScreen();
    return primary ? primary->geometry().height() : 0.0;
}

namespace {

// The same numbering displayBounds() takes. A number holds only until the list changes, as
// removing a screen moves up those after it.
std::optional<std::uint32_t> displayNumberOf(const QScreen& screen) {
    const auto all = QGuiApplication::screens();
    const auto index = all.indexOf(const_cast<QScreen*>(&screen));
    if (index < 0) return std::nullopt;
    return static_cast<std::uint32_t>(index + 1);
}

}  // namespace

ScreenInfo QtScreens::describe(const QScreen& screen, double primaryHeight) {
    return ScreenInfo{fromQt(screen.geometry(), primaryHeight),
                      fromQt(screen.availableGeometry(), primaryHeight), displayNumberOf(screen)};
}

std::optional<WindowRect> QtScreens::displayBounds(std::uint32_t display) const {
    const auto all = QGuiApplication::screens();
    // 0 has to be caught before the unsigned subtraction below, which would wrap round.
    if (display == 0 || display > static_cast<std::uint32_t>(all.size())) return std::nullopt;
    const QRect g = all[static_cast<qsizetype>(display - 1)]->geometry();
    return WindowRect{static_cast<double>(g.x()), static_cast<double>(g.y()),
                      static_cast<double>(g.width()), static_cast<double>(g.height())};
}

ObserverToken QtScreens::observeChanges(std::function<void()> handler) {
    // The connections live on a context object the token deletes; screens that come later are
    // watched as they come.
    auto* context = new QObject();
    // The connections share this one handler, so any state it carries is common to all signals.
    auto shared = std::make_shared<std::function<void()>>(std::move(handler));
    // With context as the receiver, deleting it drops the connections. One change of layout can
    // raise several signals and so run the handler several times.
    const auto watch = [context, shared](QScreen* screen) {
        QObject::connect(screen, &QScreen::geometryChanged, context, [shared] { (*shared)(); });
        QObject::connect(screen, &QScreen::availableGeometryChanged, context,
                         [shared] { (*shared)(); });
    };
    for (QScreen* screen : QGuiApplication::screens()) watch(screen);
    QObject::connect(qGuiApp, &QGuiApplication::screenAdded, context, [watch, shared](QScreen* s) {
        watch(s);
        (*shared)();
    });
    QObject::connect(qGuiApp, &QGuiApplication::screenRemoved, context,
                     [shared](QScreen*) { (*shared)(); });
    QObject::connect(qGuiApp, &QGuiApplication::primaryScreenChanged, context,
                     [shared](QScreen*) { (*shared)(); });
    // The pointer turns null once the context is deleted, so running this again would do nothing.
    return ObserverToken([guard = QPointer<QObject>(context)] { delete guard.data(); });
}

std::vector<ScreenInfo> QtScreens::screens() const {
    std::vector<ScreenInfo> result;
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (!primary) return result;
    const double height = primaryHeight();
    // The primary display goes first wherever Qt lists it, so places in this result need not match
    // display numbers.
    result.push_back(describe(*primary, height));
    for (const QScreen* screen : QGuiApplication::screens()) {
        if (screen != primary) result.push_back(describe(*screen, height));
    }
    return result;
}

std::optional<ScreenInfo> QtScreens::mainScreen() const {
    const QScreen* screen = nullptr;
    // Only this program's windows count: while another program has the focus there is no active
    // window and the primary display is used.
    if (const QWidget* active = QApplication::activeWindow()) screen = active->screen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return std::nullopt;
    return describe(*screen, primaryHeight());
}

std::optional<ScreenPoint> QtScreens::mouseLocation() const {
    if (!QGuiApplication::primaryScreen()) return std::nullopt;
    const QPoint position = QCursor::pos();
    return ScreenPoint{static_cast<double>(position.x()),
                       primaryHeight() - static_cast<double>(position.y())};
}

}  // namespace nuvek
