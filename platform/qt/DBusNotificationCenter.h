#pragma once

#include <sys/types.h>

#include <QDBusConnection>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/DistributedNotificationCenter.h"

namespace nuvek {

// The cross-process notification centre on the user's session bus. A notification is a signal
// on the path "/cn/vorn/nuvek/hotkeys" with the interface "cn.vorn.nuvek.hotkeys", named by the
// last part of the notification's name, with one string-to-string map argument (numbers and
// truth values travel as text); a signal with any other argument is ignored. The session bus is
// the user's own (its daemon admits only connections of the same user), which keeps other users
// out. An observer with sender asks the bus for the sending connection's process id
// (GetConnectionUnixProcessID); a sender that has already left the bus has none.
// Observers run on the main thread. Without a session bus nothing is sent and nothing arrives;
// the program keeps running.
class DBusNotificationCenter final : public DistributedNotificationCenter {
  public:
    static constexpr std::string_view objectPath = "/cn/vorn/nuvek/hotkeys";
    static constexpr std::string_view interfaceName = "cn.vorn.nuvek.hotkeys";

    // Connects to the session bus of this login (DBUS_SESSION_BUS_ADDRESS).
    static std::shared_ptr<DBusNotificationCenter> connectToSessionBus();
    explicit DBusNotificationCenter(QDBusConnection bus);
    ~DBusNotificationCenter() override;

    bool isConnected() const;
    // Why there is no bus, for the events log; empty while connected.
    std::string unavailableReason() const;

    void post(const std::string& name, const UserInfo& userInfo = {}) override;
    [[nodiscard]] ObserverToken addObserver(const std::string& name, Handler handler) override;
    [[nodiscard]] ObserverToken addObserverWithSender(const std::string& name,
                                                      SenderHandler handler) override;

    // The signal's name for a notification name: the part after the last dot.
    static std::string memberFor(std::string_view name);

  private:
    struct Shared;
    ObserverToken observe(const std::string& name, SenderHandler handler, bool askSender);

    std::shared_ptr<Shared> shared_;
};

}  // namespace nuvek
