#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;

namespace nuvek {

// Two one-line texts, a title over a smaller detail, spaced 3 points and leading-aligned; each
// is cut with an ellipsis where it does not fit. The batch rows and the scroll presets draw
// their labels with it.
struct TitleOverDetail {
    QFont titleFont;
    QFont detailFont;
    static constexpr double spacing = 3;

    // The wider of the two texts.
    double width(const QString& title, const QString& detail) const;
    // Both texts, centred vertically in `box`.
    void paint(QPainter& painter, const QRectF& box, const QString& title, const QColor& titleColor,
               const QString& detail, const QColor& detailColor) const;
};

}  // namespace nuvek
