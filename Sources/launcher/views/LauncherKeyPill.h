#pragma once

#include <QString>
#include <QWidget>

namespace nuvek {

// A key's symbol (the Return key) on a small tinted tile of a fixed 30 x 28 points.
class LauncherKeyPill final : public QWidget {
    Q_OBJECT

  public:
    static constexpr int pillWidth = 30;
    static constexpr int pillHeight = 28;

    explicit LauncherKeyPill(const QString& systemImage, QWidget* parent = nullptr);
    QString systemImage() const { return systemImage_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString systemImage_;
};

}  // namespace nuvek
