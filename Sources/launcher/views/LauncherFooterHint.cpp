/*
 * Shows a fixed symbol and title, measured and painted through the same label layout so that the
 * two agree.
 */
#include "launcher/views/LauncherFooterHint.h"

#include <QPainter>
#include <QtMath>

#include "ui/SystemSymbols.h"
#include "ui/Theme.h"
#include "ui/controls/LabelLayout.h"

namespace nuvek {

namespace {

constexpr int hintHeight = 28;

QFont hintFont() {
    return Theme::font(12, QFont::DemiBold);
}

}  // namespace

LauncherFooterHint::LauncherFooterHint(const QString& title, const QString& systemImage,
                                       QWidget* parent)
    : QWidget(parent), title_(title), systemImage_(systemImage) {
    setFixedHeight(hintHeight);
    // Layouts neither stretch nor squeeze the hint: it gets exactly the width from sizeHint, which
    // stays constant because the title has no setter.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(title);
    SystemSymbols::tag(this, systemImage.toStdString());
}

QSize LauncherFooterHint::sizeHint() const {
    // Rounded up, since a truncated fractional width would be narrower than the label.
    return QSize(qCeil(LabelLayout(hintFont(), title_, true).width()), hintHeight);
}

void LauncherFooterHint::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    LabelLayout(hintFont(), title_, true)
        .paint(painter, QRectF(rect()), systemImage_, Theme::opacity(Theme::muted(), 0.96));
}

}  // namespace nuvek
