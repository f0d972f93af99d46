/*
 * Provides a transparent, frameless line edit whose user edits go straight to a callback. Text set
 * by the program enters through setShownText(), while typing leaves through textEdited and
 * onEdit_, so the two directions stay apart. The paint handler lays down its own faint background
 * and then lets QLineEdit draw the text and cursor.
 */
#include "ui/controls/InlineTextField.h"

#include <QPainter>

#include "ui/Binding.h"
#include "ui/ContinuousShape.h"
#include "ui/RasterBands.h"
#include "ui/Theme.h"

namespace nuvek {

InlineTextField::InlineTextField(const QString& placeholder, bool strong, QWidget* parent)
    : QLineEdit(parent) {
    setFrame(false);
    setPlaceholderText(placeholder);
    setFont(Theme::font(13, strong ? QFont::Bold : QFont::DemiBold));
    setTextMargins(9, 0, 9, 0);
    setFixedHeight(30);
    // Typing starts with a click, never because the window opened.
    setFocusPolicy(Qt::ClickFocus);
    setAccessibleName(placeholder);
    QPalette colours = palette();
    colours.setColor(QPalette::Text, Theme::ink());
    // The base colour is clear so that QLineEdit does not paint an opaque background over the fill
    // from paintEvent().
    colours.setColor(QPalette::Base, Theme::clear());
    colours.setColor(QPalette::PlaceholderText, Theme::opacity(Theme::muted(), 0.7));
    setPalette(colours);
    setAttribute(Qt::WA_TranslucentBackground);
    // textEdited fires for user edits but not for setText(), unlike textChanged, so a refresh from
    // the model is not echoed back to it. The callback may be unset, hence the check.
    connect(this, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (onEdit_) onEdit_(text);
    });
}

void InlineTextField::setShownText(const QString& text) {
    updateText(this, text);
}

QSize InlineTextField::sizeHint() const {
    return {QLineEdit::sizeHint().width(), 30};
}

void InlineTextField::paintEvent(QPaintEvent* event) {
    {
        // A nearly invisible fill, not clear: the whole field takes clicks.
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF field(rect());
        const QPainterPath shape = continuousRoundedRect(field, 7);
        paintInBands(painter, field, [&] { painter.fillPath(shape, Theme::white(0.001)); });
    }
    // The block above has closed its painter by now; the base class opens its own on this widget,
    // and Qt allows one active painter per device at a time.
    QLineEdit::paintEvent(event);
}

}  // namespace nuvek
