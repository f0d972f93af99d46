#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include <vector>

namespace nuvek {

// A container drawn as a rounded tile: its fills one over another, then a one-point outline.
class TileBackground final : public QWidget {
    Q_OBJECT

  public:
    TileBackground(double radius, std::vector<QColor> fills, const QColor& outline,
                   QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    double radius_;
    std::vector<QColor> fills_;
    QColor outline_;
    QString cacheKey_;
};

}  // namespace nuvek
