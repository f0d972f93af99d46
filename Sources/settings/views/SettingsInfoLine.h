#pragma once

#include <QString>
#include <QWidget>

class QLabel;

namespace nuvek {

class MiddleElidedLabel;

// A titled value: the title in a 72-point column, so that consecutive lines' values start at the
// same place, and the value in at most two lines, cut in the middle.
class SettingsInfoLine final : public QWidget {
    Q_OBJECT

  public:
    static constexpr int titleWidth = 72;

    SettingsInfoLine(const QString& title, const QString& value, QWidget* parent = nullptr);

    void setValue(const QString& value);

    QLabel* titleLabel() const { return title_; }
    MiddleElidedLabel* valueLabel() const { return value_; }

  private:
    QLabel* title_;
    MiddleElidedLabel* value_;
};

}  // namespace nuvek
