#pragma once

#include <QDBusMessage>
#include <QObject>

#include <functional>

namespace nuvek {

// The object a session-bus signal subscription delivers to (the bus calls a slot by name). Lives
// on the main thread, so signals arrive there.
class DBusSignalReceiver final : public QObject {
    Q_OBJECT

  public:
    using Handler = std::function<void(const QDBusMessage&)>;
    explicit DBusSignalReceiver(Handler handler);
    ~DBusSignalReceiver() override;

  public Q_SLOTS:
    void receive(const QDBusMessage& message);

  private:
    Handler handler_;
};

}  // namespace nuvek
