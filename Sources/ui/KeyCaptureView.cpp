#include "ui/KeyCaptureView.h"

#include <QKeyEvent>
#include <QTimer>

#include "ui/KeyEventTranslation.h"

namespace nuvek {

KeyCaptureView::KeyCaptureView(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::ClickFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_InputMethodEnabled, false);
}

void KeyCaptureView::setActive(bool active) {
    active_ = active;
    // Lets application-wide key monitors leave a capturing view its keys.
    setProperty("capturesKeys", active);
    if (!active || focusRequested_) return;
    focusRequested_ = true;
    QTimer::singleShot(0, this, [this] {
        focusRequested_ = false;
        // Not in a shown window: nothing now, the next update asks again.
        if (active_ && window()->isVisible()) setFocus(Qt::OtherFocusReason);
    });
}

bool KeyCaptureView::event(QEvent* event) {
    switch (event->type()) {
        case QEvent::ShortcutOverride:
            // While recording, combinations that are also menu shortcuts belong to the capture.
            if (active_) {
                event->accept();
                return true;
            }
            break;
        case QEvent::KeyPress:
            // Tab and Backtab would move the focus before reaching keyPressEvent.
            keyPressEvent(static_cast<QKeyEvent*>(event));
            return true;
        default:
            break;
    }
    return QWidget::event(event);
}

void KeyCaptureView::keyPressEvent(QKeyEvent* event) {
    event->accept();
    // A modifier going down alone is not a key-down.
    if (isModifierOnlyKey(*event)) return;
    if (onKeyDown_) onKeyDown_(*event);
}

}  // namespace nuvek
