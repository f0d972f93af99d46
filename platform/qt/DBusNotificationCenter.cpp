/*
 * Carries notifications between processes as D-Bus signals on one object path and interface.
 * `post` names the signal after the last part of the notification's name and sends the user info
 * as a map of texts; `observe` connects a receiver that checks the signature, rebuilds the
 * notification and calls the handler, with the sender's process id if asked. The bus connection
 * and the cache of process ids sit in `Shared`, which the centre owns. Receivers and tokens hold
 * it weakly, so once the centre is gone a late signal is dropped and ending a token leaves the bus
 * alone.
 */
#include "platform/qt/DBusNotificationCenter.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMetaType>
#include <QMap>
#include <QString>

#include <charconv>
#include <type_traits>

#include "platform/qt/DBusSignalReceiver.h"

namespace nuvek {

using TextMap = QMap<QString, QString>;

struct DBusNotificationCenter::Shared {
    QDBusConnection bus;
    // A unique connection name (":1.42") is never handed out twice by one bus daemon, so its
    // process stays the same: asking once spares a blocking round trip per signal.
    std::map<QString, pid_t> pidByConnection;

    // Looks in the cache first and asks the bus daemon only for an unknown sender. A failed
    // lookup, for instance when the sender has already left the bus, gives nothing and is not
    // remembered.
    std::optional<pid_t> pidOf(const QString& sender) {
        if (const auto known = pidByConnection.find(sender); known != pidByConnection.end())
            return known->second;
        QDBusConnectionInterface* daemon = bus.interface();
        if (!daemon) return std::nullopt;
        const auto pid = daemon->servicePid(sender);
        if (!pid.isValid()) return std::nullopt;
        // Senders come and go over a long session; a few are all that talk at any one time.
        if (pidByConnection.size() >= maxRememberedSenders) pidByConnection.clear();
        pidByConnection.emplace(sender, static_cast<pid_t>(pid.value()));
        return static_cast<pid_t>(pid.value());
    }

    // With 32 senders stored, the next new one empties the map before it is added, so the map
    // never grows past this size.
    static constexpr std::size_t maxRememberedSenders = 32;
};

namespace {

QString qtText(std::string_view text) {
    // The length is passed because a string view need not end in a NUL.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString textOf(const NotificationValue& value) {
    return std::visit(
        [](const auto& v) -> QString {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, std::string>) {
                return qtText(v);
            } else if constexpr (std::is_same_v<V, bool>) {
                // Handled apart from the numbers because `std::to_chars` does not accept a bool.
                return v ? QStringLiteral("true") : QStringLiteral("false");
            } else {
                // Room enough for a 64-bit integer (up to 20 characters) or the shortest exact
                // form of a double (up to 24). `std::to_chars` ignores the locale, so the decimal
                // separator is the same for every process.
                char buffer[32];
                const auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
                return QString::fromLatin1(buffer, result.ptr - buffer);
            }
        },
        value);
}

}  // namespace

// A D-Bus member name cannot contain dots, so only the part after the last one is used:
// "app.theme.changed" gives "changed". A name without a dot is used whole.
std::string DBusNotificationCenter::memberFor(std::string_view name) {
    const auto dot = name.rfind('.');
    return std::string(dot == std::string_view::npos ? name : name.substr(dot + 1));
}

std::shared_ptr<DBusNotificationCenter> DBusNotificationCenter::connectToSessionBus() {
    return std::make_shared<DBusNotificationCenter>(QDBusConnection::sessionBus());
}

DBusNotificationCenter::DBusNotificationCenter(QDBusConnection bus)
    : shared_(std::make_shared<Shared>(Shared{std::move(bus)})) {
    // `post` puts a `TextMap` into a QVariant, which Qt can only marshal once the type is
    // registered.
    qDBusRegisterMetaType<TextMap>();
}

DBusNotificationCenter::~DBusNotificationCenter() = default;

bool DBusNotificationCenter::isConnected() const {
    return shared_->bus.isConnected();
}

std::string DBusNotificationCenter::unavailableReason() const {
    if (isConnected()) return {};
    const QString message = shared_->bus.lastError().message();
    return message.isEmpty() ? std::string("no session bus") : message.toStdString();
}

void DBusNotificationCenter::post(const std::string& name, const UserInfo& userInfo) {
    if (!isConnected()) return;
    QDBusMessage signal = QDBusMessage::createSignal(qtText(objectPath), qtText(interfaceName),
                                                     QString::fromStdString(memberFor(name)));
    TextMap texts;
    // Values lose their type on the way: a bool or a number reaches observers as text.
    for (const auto& [key, value] : userInfo)
        texts.insert(QString::fromStdString(key), textOf(value));
    signal << QVariant::fromValue(texts);
    shared_->bus.send(signal);
}

ObserverToken DBusNotificationCenter::addObserver(const std::string& name, Handler handler) {
    return observe(
        name,
        [handler = std::move(handler)](const Notification& notification, std::optional<pid_t>) {
            // The process id is dropped here, and the `false` below keeps `observe` from looking
            // it up at all.
            handler(notification);
        },
        false);
}

ObserverToken DBusNotificationCenter::addObserverWithSender(const std::string& name,
                                                            SenderHandler handler) {
    return observe(name, std::move(handler), true);
}

ObserverToken DBusNotificationCenter::observe(const std::string& name, SenderHandler handler,
                                              bool askSender) {
    // Without a bus the caller still gets a token, one that does nothing when it ends.
    if (!isConnected()) return ObserverToken([] {});
    const QString member = QString::fromStdString(memberFor(name));
    // The token keeps the receiver alive and may outlive the centre, so the receiver must not own
    // `Shared`.
    std::weak_ptr<Shared> weakShared = shared_;
    // An observer may end its own observation while it runs: the receiver goes later.
    std::shared_ptr<DBusSignalReceiver> receiver(
        new DBusSignalReceiver([weakShared, name, askSender,
                                handler = std::move(handler)](const QDBusMessage& message) {
            // Holding the strong pointer through the call keeps the connection alive even if the
            // handler releases the centre.
            const auto shared = weakShared.lock();
            if (!shared || message.signature() != QLatin1String("a{ss}") ||
                message.arguments().size() != 1) {
                return;
            }
            Notification notification{name, {}};
            const TextMap texts = qdbus_cast<TextMap>(message.arguments().front());
            for (auto it = texts.cbegin(); it != texts.cend(); ++it) {
                notification.userInfo.emplace(it.key().toStdString(), it.value().toStdString());
            }
            // Finding the process id can block on the bus daemon, so only observers that asked for
            // it pay that cost.
            handler(notification,
                    askSender ? shared->pidOf(message.service()) : std::optional<pid_t>());
        }),
        [](DBusSignalReceiver* object) { object->deleteLater(); });
    // The empty service name accepts the signal from any sender.
    const bool connected =
        shared_->bus.connect(QString(), qtText(objectPath), qtText(interfaceName), member,
                             receiver.get(), SLOT(receive(QDBusMessage)));
    if (!connected) return ObserverToken([] {});
    return ObserverToken([weakShared, member, receiver] {
        if (const auto shared = weakShared.lock()) {
            // The arguments have to match those of the connect call for Qt to find the connection.
            shared->bus.disconnect(QString(), qtText(objectPath), qtText(interfaceName), member,
                                   receiver.get(), SLOT(receive(QDBusMessage)));
        }
    });
}

}  // namespace nuvek
