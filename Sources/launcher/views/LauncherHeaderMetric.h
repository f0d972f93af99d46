#pragma once

#include <QString>
#include <QWidget>

namespace nuvek {

// A counter of the launcher page's header: symbol, value and title in a white capsule.
class LauncherHeaderMetric final : public QWidget {
    Q_OBJECT

  public:
    LauncherHeaderMetric(const QString& value, const QString& title, const QString& systemImage,
                         QWidget* parent = nullptr);

    void setValue(const QString& value);
    QString value() const { return value_; }
    QString title() const { return title_; }
    QString systemImage() const { return systemImage_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString value_;
    QString title_;
    QString systemImage_;
};

}  // namespace nuvek
