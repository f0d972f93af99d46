/*
 * Hands each bus message that reaches the slot straight to the handler given at construction.
 */
#include "platform/qt/DBusSignalReceiver.h"

#include <utility>

namespace nuvek {

DBusSignalReceiver::DBusSignalReceiver(Handler handler) : handler_(std::move(handler)) {}

DBusSignalReceiver::~DBusSignalReceiver() = default;

void DBusSignalReceiver::receive(const QDBusMessage& message) {
    handler_(message);
}

}  // namespace nuvek
