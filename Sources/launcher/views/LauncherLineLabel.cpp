#include "launcher/views/LauncherLineLabel.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QtMath>

namespace nuvek {

LauncherLineLabel::LauncherLineLabel(const QFont& font, const QColor& color, QWidget* parent)
    : QWidget(parent), color_(color) {
    setFont(font);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    setFixedHeight(qCeil(QFontMetricsF(font).height()));
}

void LauncherLineLabel::setText(const QString& text) {
    if (text == text_) return;
    text_ = text;
    shownWidth_ = -1;
    laidOut_.reset();
    setAccessibleName(text);
    update();
}

void LauncherLineLabel::setColor(const QColor& color) {
    if (color == color_) return;
    color_ = color;
    update();
}

QString LauncherLineLabel::shownText() const {
    if (shownWidth_ != width()) {
        shown_ = QFontMetricsF(font()).elidedText(text_, Qt::ElideRight, width());
        shownWidth_ = width();
        laidOut_.reset();
    }
    return shown_;
}

QSize LauncherLineLabel::sizeHint() const {
    return QSize(qCeil(QFontMetricsF(font()).horizontalAdvance(text_)), height());
}

QSize LauncherLineLabel::minimumSizeHint() const {
    return QSize(0, height());
}

void LauncherLineLabel::paintEvent(QPaintEvent*) {
    // One line, as drawText's single-line flag shows it: line breaks read as spaces.
    QString shown = shownText();
    shown.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
    // Shaping the line costs more than drawing its glyphs: it is shaped once per text, width
    // and font, then drawn from the kept layout, centred as a single line.
    if (!laidOut_) {
        laidOut_.emplace(shown);
        laidOut_->setTextFormat(Qt::PlainText);
        laidOut_->setTextOption(QTextOption(Qt::AlignLeft));
        laidOut_->prepare(QTransform(), font());
    }
    const QFontMetricsF metrics(font());
    QPainter painter(this);
    painter.setPen(color_);
    painter.setFont(font());
    painter.drawStaticText(QPointF(0, (height() - metrics.height()) / 2), *laidOut_);
}

void LauncherLineLabel::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) {
        shownWidth_ = -1;
        laidOut_.reset();
    }
    QWidget::changeEvent(event);
}

}  // namespace nuvek
