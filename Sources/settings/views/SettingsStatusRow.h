#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

class QLabel;

namespace nuvek {

class StatusPill;

// A named state: the title in bold muted text on the left, the state in a tinted pill on the
// right. Owners that refresh in place change the value and colour rather than rebuilding it.
class SettingsStatusRow final : public QWidget {
    Q_OBJECT

  public:
    SettingsStatusRow(const QString& title, const QString& value, const QColor& color,
                      QWidget* parent = nullptr);

    void setValue(const QString& value, const QColor& color);

    QLabel* titleLabel() const { return title_; }
    StatusPill* pill() const { return pill_; }

  private:
    QLabel* title_;
    StatusPill* pill_;
};

}  // namespace nuvek
