/*
 * Paints a capsule button that switches between an idle and a busy state. setBusy is the one place
 * that changes the state: it sets the text and enables or disables the button together, and the
 * constructor goes through it too. Painting does not look at the enabled state, so the text alone
 * shows that the button is busy.
 */
#include "ui/controls/HeaderUpdateButton.h"

#include <QPainter>
#include <QtMath>

#include "ui/ContinuousShape.h"
#include "ui/SystemSymbols.h"
#include "ui/Theme.h"
#include "ui/controls/LabelLayout.h"

namespace nuvek {

namespace {

constexpr const char* symbol = "arrow.down.app";

}  // namespace

HeaderUpdateButton::HeaderUpdateButton(bool isBusy, QWidget* parent)
    : QAbstractButton(parent), ShadowCaster(this) {
    setFont(Theme::font(11, QFont::DemiBold));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setToolTip(QStringLiteral("更新"));
    setAccessibleName(QStringLiteral("更新"));
    SystemSymbols::tag(this, symbol);
    setText(QStringLiteral("更新"));
    busy_ = !isBusy;  // so that setBusy applies the state
    setBusy(isBusy);
}

void HeaderUpdateButton::setBusy(bool busy) {
    if (busy == busy_) return;
    busy_ = busy;
    setText(busy ? QStringLiteral("处理中") : QStringLiteral("更新"));
    setEnabled(!busy);
    // The two texts differ in width, so the layout has to ask for sizeHint again.
    updateGeometry();
    update();
}

QSize HeaderUpdateButton::sizeHint() const {
    const LabelLayout label(font(), text(), true, 4);
    // The 18 extra points leave 9 on each side of the centred label.
    return QSize(qCeil(label.width() + 18), 26);
}

std::optional<ShadowSpec> HeaderUpdateButton::shadow() const {
    // Does not depend on the busy state, so setBusy has no shadow change to report.
    return ShadowSpec{QRectF(rect()), 0, true, Theme::opacity(Theme::accent(), 0.08), 5, {0, 2}};
}

void HeaderUpdateButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    const QPainterPath shape = capsule(box.adjusted(0.5, 0.5, -0.5, -0.5));
    painter.fillPath(shape, Theme::white(0.88));
    painter.setPen(QPen(Theme::opacity(Theme::accent(), 0.22), 1));
    painter.drawPath(shape);
    // Takes the same arguments as in sizeHint; if one changes, the other must follow, or the label
    // no longer matches the width reserved for it.
    const LabelLayout label(font(), text(), true, 4);
    label.paint(painter, box, QString::fromLatin1(symbol), Theme::accent());
}

}  // namespace nuvek
