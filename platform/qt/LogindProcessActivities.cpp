/*
 * Turns a request to keep the system awake into a descriptor from logind, owned by the returned
 * object and closed in its destructor. begin() looks at the option bit first, then gets the bus on
 * first use, calls Inhibit and copies the descriptor out of the reply. Failures come back as an
 * object without a descriptor rather than as null, so the caller has to ask failure().
 */
#include "platform/qt/LogindProcessActivities.h"

#include <fcntl.h>
#include <unistd.h>

#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>

#include <cstdio>
#include <optional>

namespace nuvek {

namespace {

constexpr int logindCallTimeoutMilliseconds = 3000;

// A descriptor of -1 means no lock is held: either none was asked for (failure empty) or none
// could be had (failure set).
class InhibitorLock final : public ProcessActivity {
  public:
    InhibitorLock(int descriptor, std::optional<std::string> failure)
        : descriptor_(descriptor), failure_(std::move(failure)) {}
    ~InhibitorLock() override {
        if (descriptor_ >= 0) ::close(descriptor_);
    }
    // A copy would close the same number twice, the second time perhaps after it had been given to
    // something else.
    InhibitorLock(const InhibitorLock&) = delete;
    InhibitorLock& operator=(const InhibitorLock&) = delete;

    std::optional<std::string> failure() const override { return failure_; }

  private:
    int descriptor_;
    std::optional<std::string> failure_;
};

}  // namespace

LogindProcessActivities::LogindProcessActivities(BusConnector connect, QString service)
    : connect_(std::move(connect)), service_(std::move(service)) {}

std::unique_ptr<ProcessActivity> LogindProcessActivities::begin(std::uint64_t options,
                                                                std::string reason) {
    if ((options & idleSystemSleepDisabled) == 0) {
        return std::make_unique<InhibitorLock>(-1, std::nullopt);
    }
    // A connection that failed is kept too, so later calls do not try again.
    if (!bus_) bus_ = connect_();
    QDBusConnection& bus = *bus_;
    if (!bus.isConnected()) {
        if (!reportedMissingBus_) {
            reportedMissingBus_ = true;
            std::fprintf(stderr, "keep-awake: no system bus (%s), idle sleep cannot be blocked\n",
                         bus.lastError().message().toLocal8Bit().constData());
        }
        return std::make_unique<InhibitorLock>(-1, "无法连接系统总线，找不到 systemd-logind");
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        service_, QStringLiteral("/org/freedesktop/login1"),
        QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("Inhibit"));
    call << QStringLiteral("idle:sleep") << QString::fromUtf8(who) << QString::fromStdString(reason)
         << QStringLiteral("block");
    // A timeout comes back as an error message, so the check below catches it along with a
    // refusal.
    const QDBusMessage reply = bus.call(call, QDBus::Block, logindCallTimeoutMilliseconds);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        const std::string why = reply.errorMessage().isEmpty() ? reply.errorName().toStdString()
                                                               : reply.errorMessage().toStdString();
        return std::make_unique<InhibitorLock>(-1, "systemd-logind 拒绝了睡眠锁：" + why);
    }
    // The copy below is close-on-exec: a program started from here would otherwise inherit it and
    // keep the lock held after this object closed its own.
    const auto descriptor = qvariant_cast<QDBusUnixFileDescriptor>(reply.arguments().front());
    // Our own copy: Qt's copies close with the reply.
    const int held =
        descriptor.isValid() ? ::fcntl(descriptor.fileDescriptor(), F_DUPFD_CLOEXEC, 0) : -1;
    // Covers a first argument that is no descriptor, which the cast turns into an invalid one, as
    // well as a failed fcntl.
    if (held < 0) {
        return std::make_unique<InhibitorLock>(-1, "systemd-logind 没有交回睡眠锁");
    }
    return std::make_unique<InhibitorLock>(held, std::nullopt);
}

}  // namespace nuvek
