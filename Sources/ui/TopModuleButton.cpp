/*
 * Paints a navigation button as a blend between an unselected and a selected look. The animated
 * value of selected_ drives the blend: paintEvent mixes the fill, rim, symbol and title colours by
 * it, and shadow() scales its opacity by it. The animation is given a callback to shadowChanged,
 * so the shadow can follow the tile. symbolColor, titleColor and the font weight depend on the
 * on/off state from isSelected instead and have no in-between values.
 */
#include "ui/TopModuleButton.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QtMath>

#include "ui/ContinuousShape.h"
#include "ui/SystemSymbols.h"
#include "ui/Theme.h"

namespace nuvek {

namespace {

constexpr double buttonHeight = 34;
constexpr double buttonInset = 8;
constexpr double symbolFrame = 18;
constexpr double buttonSpacing = 8;

}  // namespace

TopModuleButton::TopModuleButton(const QString& title, const QString& systemImage, bool selected,
                                 QWidget* parent)
    : QAbstractButton(parent),
      ShadowCaster(this),
      systemImage_(systemImage),
      selected_(this, 160, [this] { shadowChanged(); }) {
    setText(title);
    setAccessibleName(title);
    SystemSymbols::tag(this, systemImage.toStdString());
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(int(buttonHeight));
    selected_.setOn(selected);
}

QColor TopModuleButton::symbolColor() const {
    return isSelected() ? Theme::accent() : Theme::opacity(Theme::muted(), 0.82);
}

QColor TopModuleButton::titleColor() const {
    return isSelected() ? Theme::ink() : Theme::muted();
}

QSize TopModuleButton::sizeHint() const {
    const QFontMetricsF metrics(Theme::font(12, QFont::DemiBold));
    // The insets, symbol frame and gap take 2 * 8 + 18 + 8 = 42 points and the title comes on top,
    // rounded up so that no fraction of it is lost. The width is measured in DemiBold, the weight
    // of the selected title, so selecting the button does not change its hint.
    return QSize(
        qCeil(2 * buttonInset + symbolFrame + buttonSpacing + metrics.horizontalAdvance(text())),
        int(buttonHeight));
}

QSize TopModuleButton::minimumSizeHint() const {
    // The title may shrink to 86 % before it is cut.
    const QFontMetricsF metrics(Theme::font(12 * 0.86, QFont::Medium));
    return QSize(
        qCeil(2 * buttonInset + symbolFrame + buttonSpacing + metrics.horizontalAdvance(text())),
        int(buttonHeight));
}

std::optional<ShadowSpec> TopModuleButton::shadow() const {
    const double s = selected_.value();
    // Without any selection progress there is no shadow at all; after that its opacity grows with
    // the progress, 0.03 at the halfway point.
    if (s <= 0) return std::nullopt;
    return ShadowSpec{QRectF(rect()), 12, false, Theme::black(0.06 * s), 7, {0, 3}};
}

void TopModuleButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double s = selected_.value();
    const bool selected = isSelected();
    const QRectF box(rect());
    // The one-point rim is centred on the path, so the half-point inset keeps its outer half
    // inside the widget.
    const QPainterPath shape = continuousRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 12);
    QLinearGradient fill(box.topLeft(), box.bottomLeft());
    fill.setColorAt(0, Theme::mix(Theme::white(0.01), Theme::white(0.97), s));
    fill.setColorAt(1, Theme::mix(Theme::white(0.01), Theme::white(0.82), s));
    painter.fillPath(shape, fill);
    if (s > 0) {
        painter.setPen(QPen(Theme::white(0.82 * s), 1));
        painter.drawPath(shape);
    }

    QFont font = Theme::font(12, selected ? QFont::DemiBold : QFont::Medium);
    const double room = box.width() - 2 * buttonInset - symbolFrame - buttonSpacing;
    double titleWidth = QFontMetricsF(font).horizontalAdvance(text());
    if (titleWidth > room) {
        // The size shrinks in proportion to the shortage, but not below 86 %, and is cut to whole
        // pixels. With 95 points for a title of 100 it is int(11.4) = 11; with 50 points the limit
        // gives int(10.32) = 10 and the rest is elided below.
        font.setPixelSize(std::max(1, int(12 * std::max(0.86, room / titleWidth))));
        // Measured again because the font has changed, and capped so that the centred group stays
        // within the insets.
        titleWidth = std::min(room, QFontMetricsF(font).horizontalAdvance(text()));
    }
    // Symbol, gap and title are centred as one group: at width 200 and a title of 60, x is 100 -
    // 86 / 2 = 57. The 14-point symbol then sits 2 points into its 18-point frame.
    double x = box.center().x() - (symbolFrame + buttonSpacing + titleWidth) / 2;
    const QRectF symbol(x + 2, box.center().y() - 7, 14, 14);
    SystemSymbols::paint(painter, systemImage_.toStdString(), symbol,
                         Theme::mix(Theme::opacity(Theme::muted(), 0.82), Theme::accent(), s));
    x += symbolFrame + buttonSpacing;
    painter.setFont(font);
    painter.setPen(Theme::mix(Theme::muted(), Theme::ink(), s));
    painter.drawText(QRectF(x, box.top(), titleWidth + 1, box.height()),
                     Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                     QFontMetricsF(font).elidedText(text(), Qt::ElideRight, titleWidth + 1));
}

}  // namespace nuvek
