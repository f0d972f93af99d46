#include "app/CloseWindowKeyMonitor.h"

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>

#include <string>

#include "shell/CloseWindowShortcut.h"

namespace nuvek {

namespace {

bool isCloseShortcut(const QKeyEvent& key) {
    // Qt's Ctrl is the primary modifier here; Super (Meta) stands for Control.
    const Qt::KeyboardModifiers flags = key.modifiers();
    KeyDownModifiers modifiers;
    modifiers.shift = flags.testFlag(Qt::ShiftModifier);
    modifiers.control = flags.testFlag(Qt::MetaModifier);
    modifiers.option = flags.testFlag(Qt::AltModifier);
    modifiers.command = flags.testFlag(Qt::ControlModifier);
    std::string characters;
    if (key.key() >= Qt::Key_A && key.key() <= Qt::Key_Z) {
        characters.push_back(static_cast<char>('a' + (key.key() - Qt::Key_A)));
    }
    return isCloseWindowShortcut(modifiers, characters);
}

// A key-capture view that is taking keys records the combination instead of closing a window.
bool keyCaptureHasFocus() {
    const QWidget* focus = QApplication::focusWidget();
    return focus && focus->property("capturesKeys").toBool();
}

}  // namespace

CloseWindowKeyMonitor::CloseWindowKeyMonitor(std::function<bool()> closeFrontmost)
    : closeFrontmost_(std::move(closeFrontmost)) {
    QCoreApplication::instance()->installEventFilter(this);
}

CloseWindowKeyMonitor::~CloseWindowKeyMonitor() {
    if (QCoreApplication* application = QCoreApplication::instance()) {
        application->removeEventFilter(this);
    }
}

bool CloseWindowKeyMonitor::eventFilter(QObject* watched, QEvent* event) {
    const bool keyEvent =
        event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress;
    if (!keyEvent || keyCaptureHasFocus()) return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::ShortcutOverride) {
        // Claim the key from menu shortcuts so that it arrives as a key-down below.
        if (isCloseShortcut(static_cast<QKeyEvent&>(*event))) event->accept();
    } else if (event->type() == QEvent::KeyPress) {
        auto& key = static_cast<QKeyEvent&>(*event);
        if (isCloseShortcut(key) && closeFrontmost_()) {
            key.accept();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace nuvek
