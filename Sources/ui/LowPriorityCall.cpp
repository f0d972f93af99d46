#include "ui/LowPriorityCall.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <utility>

namespace nuvek {

namespace {

// A child of the receiver, so that a call still waiting when the receiver goes goes with it.
class LowPriorityCall final : public QObject {
  public:
    LowPriorityCall(QObject& receiver, std::function<void()> call)
        : QObject(&receiver), call_(std::move(call)) {}

    static QEvent::Type eventType() {
        static const auto type = QEvent::Type(QEvent::registerEventType());
        return type;
    }

  protected:
    bool event(QEvent* event) override {
        if (event->type() != eventType()) return QObject::event(event);
        deleteLater();
        if (auto call = std::exchange(call_, nullptr)) call();
        return true;
    }

  private:
    std::function<void()> call_;
};

}  // namespace

void postLowPriorityCall(QObject& receiver, std::function<void()> call) {
    auto* holder = new LowPriorityCall(receiver, std::move(call));
    QCoreApplication::postEvent(holder, new QEvent(LowPriorityCall::eventType()),
                                Qt::LowEventPriority);
}

}  // namespace nuvek
