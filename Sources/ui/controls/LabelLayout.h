#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;

namespace nuvek {

// A standard label: an optional symbol before a one-line title, centred together.
class LabelLayout {
  public:
    LabelLayout(const QFont& font, const QString& title, bool withSymbol, double spacing = 5);

    double width() const;
    // Paints symbol and title centred in `box`.
    void paint(QPainter& painter, const QRectF& box, const QString& systemImage,
               const QColor& color) const;

  private:
    QFont font_;
    QString title_;
    bool withSymbol_;
    double spacing_;
    double symbolSide_;
    double titleWidth_;
};

}  // namespace nuvek
