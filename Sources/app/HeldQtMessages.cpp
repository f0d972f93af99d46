#include "app/HeldQtMessages.h"

#include <QByteArray>
#include <QMessageLogContext>
#include <QString>

#include <mutex>
#include <utility>
#include <vector>

namespace nuvek {

namespace {

// A message with copies of what its context points to, which may not outlive the call.
struct HeldMessage {
    QtMsgType type;
    QByteArray file;
    int line;
    QByteArray function;
    QByteArray category;
    QString text;
};

struct Held {
    std::mutex mutex;
    std::vector<HeldMessage> messages;
    QtMessageHandler previous = nullptr;
};

Held& held() {
    static Held state;
    return state;
}

void hold(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    Held& state = held();
    std::unique_lock lock(state.mutex);
    if (type == QtFatalMsg) {
        // Said at once, through whatever would have said it; it ends the process.
        const QtMessageHandler previous = state.previous;
        lock.unlock();
        qInstallMessageHandler(previous);
        qt_message_output(type, context, text);
        return;
    }
    state.messages.push_back(HeldMessage{type, QByteArray(context.file), context.line,
                                         QByteArray(context.function), QByteArray(context.category),
                                         text});
}

// What is held, taken out, and the handler put back.
std::vector<HeldMessage> stopHolding() {
    Held& state = held();
    std::lock_guard lock(state.mutex);
    qInstallMessageHandler(state.previous);
    return std::exchange(state.messages, {});
}

}  // namespace

HeldQtMessages::HeldQtMessages() {
    Held& state = held();
    std::lock_guard lock(state.mutex);
    state.messages.clear();
    state.previous = qInstallMessageHandler(&hold);
}

HeldQtMessages::~HeldQtMessages() {
    if (!released_) stopHolding();
}

void HeldQtMessages::release() {
    if (std::exchange(released_, true)) return;
    for (const HeldMessage& message : stopHolding()) {
        const auto text = [](const QByteArray& bytes) {
            return bytes.isNull() ? nullptr : bytes.constData();
        };
        const QMessageLogContext context(text(message.file), message.line, text(message.function),
                                         text(message.category));
        qt_message_output(message.type, context, message.text);
    }
}

}  // namespace nuvek
