#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

namespace nuvek {

// One memory figure of the status page: a dot in its tint, the title, and the value at the
// trailing edge, 34 high on a soft rounded plate.
class SystemStatusDetailLine final : public QWidget {
    Q_OBJECT

  public:
    SystemStatusDetailLine(const QString& title, const QString& value, const QColor& tint,
                           QWidget* parent = nullptr);

    QString title() const { return title_; }
    QString value() const { return value_; }
    QColor tint() const { return tint_; }
    void setValue(const QString& value);
    void setTint(const QColor& tint);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString title_;
    QString value_;
    QColor tint_;
};

}  // namespace nuvek
