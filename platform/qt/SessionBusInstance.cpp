/*
 * Asks the bus daemon who owns a fixed service name, and registers that name for this process.
 * Looking and claiming are separate calls, so another process can take the name in between; the
 * result of claim() is what settles ownership.
 */
#include "platform/qt/SessionBusInstance.h"

#include <QDBusConnectionInterface>
#include <QString>

namespace nuvek {

namespace {

QString serviceText() {
    return QString::fromLatin1(SessionBusInstance::serviceName.data(),
                               static_cast<qsizetype>(SessionBusInstance::serviceName.size()));
}

}  // namespace

SessionBusInstance::SessionBusInstance(QDBusConnection bus) : bus_(std::move(bus)) {}

std::optional<pid_t> SessionBusInstance::otherInstance(pid_t self) const {
    QDBusConnectionInterface* daemon = bus_.isConnected() ? bus_.interface() : nullptr;
    if (!daemon) return std::nullopt;
    const auto registered = daemon->isServiceRegistered(serviceText());
    if (!registered.isValid() || !registered.value()) return std::nullopt;
    const auto pid = daemon->servicePid(serviceText());
    // The owner may have left the bus since the previous query; the invalid reply then counts as
    // no other instance.
    if (!pid.isValid() || static_cast<pid_t>(pid.value()) == self) return std::nullopt;
    return static_cast<pid_t>(pid.value());
}

bool SessionBusInstance::claim() {
    return bus_.isConnected() && bus_.registerService(serviceText());
}

}  // namespace nuvek
