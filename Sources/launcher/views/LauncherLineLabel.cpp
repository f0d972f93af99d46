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
    QPainter painter(this);
    painter.setPen(color_);
    painter.setFont(font());
    painter.drawText(QRectF(rect()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     shownText());
}

void LauncherLineLabel::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) shownWidth_ = -1;
    QWidget::changeEvent(event);
}

}  // namespace nuvek
