#pragma once

#include <QDBusConnection>
#include <QString>

#include <set>

#include "platform/PowerAssertions.h"

namespace nuvek {

// User activity on Linux through the session bus's org.freedesktop.ScreenSaver: the first
// declaration inhibits the screen saver (and with it locking and display sleep) and its cookie
// is the id; renewing a held id asks nothing more of the bus (the inhibition lasts until
// released); releasing un-inhibits. Without the service a declaration is refused, and the
// missing service is written to standard error, once. Main thread only.
class ScreenSaverPowerAssertions final : public PowerAssertions {
  public:
    static constexpr const char* applicationName = "云杉工坊";

    explicit ScreenSaverPowerAssertions(
        QDBusConnection bus, QString service = QStringLiteral("org.freedesktop.ScreenSaver"));

    std::optional<std::uint32_t> declareUserActivity(std::string_view name,
                                                     std::uint32_t heldID) override;
    void release(std::uint32_t id) override;

  private:
    QDBusConnection bus_;
    QString service_;
    std::set<std::uint32_t> held_;
    bool reportedFailure_ = false;
};

}  // namespace nuvek
