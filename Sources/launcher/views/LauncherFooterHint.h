#pragma once

#include <QString>
#include <QWidget>

namespace nuvek {

// A key hint of the floating launcher's footer: a symbol and a short title, 28 points high.
class LauncherFooterHint final : public QWidget {
    Q_OBJECT

  public:
    LauncherFooterHint(const QString& title, const QString& systemImage, QWidget* parent = nullptr);

    QString title() const { return title_; }
    QString systemImage() const { return systemImage_; }
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString title_;
    QString systemImage_;
};

}  // namespace nuvek
