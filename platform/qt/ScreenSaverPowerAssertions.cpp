/*
 * Sends Inhibit and UnInhibit calls over D-Bus and keeps the cookies that come back in held_. A
 * cookie enters that set only after a valid reply and leaves it on release, so the set decides
 * whether a renewal or a release has to reach the bus. Both calls block the calling thread, for up
 * to the timeout.
 */
#include "platform/qt/ScreenSaverPowerAssertions.h"

#include <QDBusMessage>

#include <cstdio>

namespace nuvek {

namespace {

constexpr int screenSaverCallTimeoutMilliseconds = 3000;

QDBusMessage screenSaverCall(const QString& service, const char* member) {
    return QDBusMessage::createMethodCall(service, QStringLiteral("/org/freedesktop/ScreenSaver"),
                                          QStringLiteral("org.freedesktop.ScreenSaver"),
                                          QString::fromLatin1(member));
}

}  // namespace

ScreenSaverPowerAssertions::ScreenSaverPowerAssertions(QDBusConnection bus, QString service)
    : bus_(std::move(bus)), service_(std::move(service)) {}

std::optional<std::uint32_t> ScreenSaverPowerAssertions::declareUserActivity(std::string_view name,
                                                                             std::uint32_t heldID) {
    // An id that is not in held_, such as one already released, asks for a new inhibition, so the
    // returned id can differ from heldID.
    if (heldID != 0 && held_.count(heldID) != 0) return heldID;
    QDBusMessage call = screenSaverCall(service_, "Inhibit");
    call << QString::fromUtf8(applicationName)
         << QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    const QDBusMessage reply =
        bus_.isConnected() ? bus_.call(call, QDBus::Block, screenSaverCallTimeoutMilliseconds)
                           : QDBusMessage();
    // The flag, not the cookie's value, tells success: a disconnected bus, an error reply, an
    // empty reply and a non-numeric argument all leave it false.
    bool ok = false;
    const std::uint32_t cookie =
        reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()
            ? reply.arguments().front().toUInt(&ok)
            : 0;
    if (!ok) {
        if (!reportedFailure_) {
            reportedFailure_ = true;
            std::fprintf(stderr, "keep-awake: no screen saver service on the session bus (%s)\n",
                         reply.errorMessage().toLocal8Bit().constData());
        }
        return std::nullopt;
    }
    held_.insert(cookie);
    return cookie;
}

void ScreenSaverPowerAssertions::release(std::uint32_t id) {
    // Erasing first makes a second release of the same id do nothing.
    if (held_.erase(id) == 0 || !bus_.isConnected()) return;
    QDBusMessage call = screenSaverCall(service_, "UnInhibit");
    call << id;
    bus_.call(call, QDBus::Block, screenSaverCallTimeoutMilliseconds);
}

}  // namespace nuvek
