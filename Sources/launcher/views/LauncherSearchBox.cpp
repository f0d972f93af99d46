/*
 * Builds the search field and keeps three things in step: the text, the clear button's visibility
 * and the focus colours. User edits leave through edited and cleared, which writeQueryTo connects
 * to the model; text from outside comes back through showText, which emits neither signal, so the
 * two directions cannot loop. Focus changes are caught by an event filter on the inner field and
 * alter the glass and the outline. The box itself is painted from a cached drawing beneath the
 * child widgets.
 */
#include "launcher/views/LauncherSearchBox.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QToolButton>

#include "AppModel.h"
#include "ui/CachedDrawing.h"
#include "ui/ContinuousShape.h"
#include "ui/SymbolView.h"
#include "ui/SystemSymbols.h"
#include "ui/Theme.h"

namespace nuvek {

// The values are positional and follow the field order of Look: 21 is fieldFontSize, 15
// clearSymbolSize, 12 spacing, 18 inset, 58 height, 14 radius, then the five colours, and last 9
// for shadowRadius and 4 for shadowY. Reordering the struct means reordering both lists.
LauncherSearchBox::Look LauncherSearchBox::pageLook() {
    return {21,
            15,
            12,
            18,
            58,
            14,
            Theme::white(0.98),
            Theme::white(0.86),
            Theme::opacity(Theme::accent(), 0.36),
            Theme::white(0.82),
            Theme::black(0.03),
            9,
            4};
}

// Both fill colours are equal here, so the gradient in paintEvent comes out as one flat colour.
LauncherSearchBox::Look LauncherSearchBox::overlayLook() {
    return {26,
            16,
            13,
            16,
            62,
            13,
            Theme::white(0.96),
            Theme::white(0.96),
            Theme::opacity(Theme::accent(), 0.36),
            Theme::opacity(Theme::line(), 0.7),
            Theme::black(0.055),
            14,
            8};
}

LauncherSearchBox::LauncherSearchBox(const Look& look, const QString& placeholder, QWidget* parent)
    : QWidget(parent),
      ShadowCaster(this),
      look_(look),
      glass_(new SymbolView(QStringLiteral("magnifyingglass"), Theme::muted(), 16, this)),
      field_(new QLineEdit(this)),
      clear_(new QToolButton(this)) {
    setFixedHeight(look.height);
    field_->setFrame(false);
    field_->setPlaceholderText(placeholder);
    field_->setFont(Theme::font(look.fieldFontSize, QFont::DemiBold));
    field_->setAttribute(Qt::WA_MacShowFocusRect, false);
    QPalette colours = field_->palette();
    // A transparent base lets the box drawn by paintEvent show through the line edit.
    colours.setColor(QPalette::Base, Qt::transparent);
    colours.setColor(QPalette::Text, Theme::ink());
    field_->setPalette(colours);
    // Focus events go to the inner field and not to this widget, so eventFilter has to watch for
    // them there.
    field_->installEventFilter(this);

    // Leaves 3 points around the symbol on each side: a size of 15 gives a 21-point square button.
    const int clearSide = int(look.clearSymbolSize) + 6;
    clear_->setAutoRaise(true);
    // Clicking the button leaves the keyboard focus in the field, so the user can go on typing.
    clear_->setFocusPolicy(Qt::NoFocus);
    clear_->setToolTip(QStringLiteral("清空"));
    clear_->setAccessibleName(QStringLiteral("清空"));
    clear_->setIcon(SystemSymbols::icon("xmark.circle.fill", Theme::opacity(Theme::muted(), 0.72),
                                        int(look.clearSymbolSize)));
    clear_->setIconSize(QSize(int(look.clearSymbolSize), int(look.clearSymbolSize)));
    clear_->setFixedSize(clearSide, clearSide);
    clear_->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
    SystemSymbols::tag(clear_, "xmark.circle.fill");
    clear_->hide();

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(look.inset, 0, look.inset, 0);
    row->setSpacing(look.spacing);
    row->addWidget(glass_, 0, Qt::AlignVCenter);
    row->addWidget(field_, 1);
    row->addWidget(clear_, 0, Qt::AlignVCenter);

    // textEdited fires for the user's changes and not for setText, which is what keeps showText
    // from being reported as an edit.
    connect(field_, &QLineEdit::textEdited, this, [this](const QString& text) {
        clear_->setVisible(!text.isEmpty());
        Q_EMIT edited(text);
    });
    connect(field_, &QLineEdit::returnPressed, this, &LauncherSearchBox::submitted);
    // QLineEdit::clear does not emit textEdited, so the button is hidden and the change announced
    // here by hand.
    connect(clear_, &QToolButton::clicked, this, [this] {
        field_->clear();
        clear_->hide();
        Q_EMIT cleared();
    });
}

// The model is captured by reference and must outlive this box. Call this once per box, since each
// call adds another pair of connections.
void LauncherSearchBox::writeQueryTo(AppModel& model) {
    connect(this, &LauncherSearchBox::edited, this,
            [&model](const QString& text) { model.launcherQuery = text.toStdString(); });
    connect(this, &LauncherSearchBox::cleared, this,
            [&model] { model.launcherQuery = std::string(); });
}

void LauncherSearchBox::showText(const QString& text) {
    // Typing writes the model at once, so while the user types the model already holds what the
    // field shows; a different text comes from elsewhere (a clear, the shell's reset) and wins.
    if (field_->text() != text) field_->setText(text);
    // isHidden reads the button's own flag, which is right even while the window is not on screen,
    // unlike isVisible. The test is true on a mismatch: hidden with text "a" gives true == true,
    // so the button is shown.
    if (clear_->isHidden() == !text.isEmpty()) clear_->setVisible(!text.isEmpty());
}

QColor LauncherSearchBox::strokeColor() const {
    return focused_ ? look_.strokeFocused : look_.strokeResting;
}

void LauncherSearchBox::setFocused(bool focused) {
    if (focused == focused_) return;
    focused_ = focused;
    glass_->setSymbol(QStringLiteral("magnifyingglass"),
                      focused ? Theme::accent() : Theme::muted());
    update();
}

bool LauncherSearchBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched == field_) {
        if (event->type() == QEvent::FocusIn) setFocused(true);
        if (event->type() == QEvent::FocusOut) setFocused(false);
    }
    // Passing the event on to the base keeps it from being swallowed, so the field still handles
    // its own focus change.
    return QWidget::eventFilter(watched, event);
}

std::optional<ShadowSpec> LauncherSearchBox::shadow() const {
    return ShadowSpec{QRectF(rect()), look_.radius,       false,
                      look_.shadow,   look_.shadowRadius, {0, look_.shadowY}};
}

void LauncherSearchBox::paintEvent(QPaintEvent*) {
    // Drawn once per look and size, then copied: the box is repainted with every keystroke,
    // and its gradient and antialiased outline cost more than the copy.
    const QString key = QStringLiteral("launcher-search-box:%1:%2:%3:%4")
                            .arg(look_.fillFrom.rgba(), 8, 16)
                            .arg(look_.fillTo.rgba(), 8, 16)
                            .arg(strokeColor().rgba(), 8, 16)
                            .arg(look_.radius);
    const QSizeF size(this->size());
    // The key contains the current stroke colour, so the focused and the resting box are cached as
    // separate drawings.
    const QPixmap box = cachedDrawing(key, size, devicePixelRatioF(), [&](QPainter& painter) {
        const QRectF whole(QPointF(0, 0), size);
        QLinearGradient fill(whole.topLeft(), whole.bottomRight());
        fill.setColorAt(0, look_.fillFrom);
        fill.setColorAt(1, look_.fillTo);
        // The pen is 1 wide and centred on the path, so the half-point inset keeps the whole
        // outline inside the widget.
        const QPainterPath shape =
            continuousRoundedRect(whole.adjusted(0.5, 0.5, -0.5, -0.5), look_.radius);
        painter.fillPath(shape, fill);
        painter.setPen(QPen(strokeColor(), 1));
        painter.drawPath(shape);
    });
    QPainter(this).drawPixmap(0, 0, box);
}

}  // namespace nuvek
