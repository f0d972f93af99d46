#pragma once

#include <QWidget>

namespace nuvek {

// "录入中" with a record symbol in an accent capsule: a hot key is being recorded.
class LauncherRecordingBadge final : public QWidget {
    Q_OBJECT

  public:
    explicit LauncherRecordingBadge(QWidget* parent = nullptr);

    static QString text() { return QStringLiteral("录入中"); }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

  protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace nuvek
