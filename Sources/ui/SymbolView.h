#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

namespace nuvek {

// A system symbol in one colour, drawn in a square of `side` points.
class SymbolView final : public QWidget {
    Q_OBJECT

  public:
    SymbolView(const QString& name, const QColor& color, int side, QWidget* parent = nullptr);

    void setSymbol(const QString& name, const QColor& color);
    QString name() const { return name_; }
    QColor color() const { return color_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString name_;
    QColor color_;
};

}  // namespace nuvek
