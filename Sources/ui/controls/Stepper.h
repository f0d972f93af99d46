#pragma once

#include <QWidget>

class QToolButton;

namespace nuvek {

// An integer stepper: a minus and a plus button over a range. It shows the value its owner
// gives it and asks for a new one through `valueRequested` (the buttons, or the arrow keys while
// it has focus); a button is disabled at its end of the range. Owners name it for accessibility.
class Stepper final : public QWidget {
    Q_OBJECT

  public:
    Stepper(int minimum, int maximum, int step = 1, QWidget* parent = nullptr);

    int value() const { return value_; }
    // Shows `value` (held within the range); reports nothing.
    void setValue(int value);
    int minimum() const { return minimum_; }
    int maximum() const { return maximum_; }
    QToolButton* decrementButton() const { return decrement_; }
    QToolButton* incrementButton() const { return increment_; }

  Q_SIGNALS:
    void valueRequested(int value);

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void request(int delta);

    int minimum_;
    int maximum_;
    int step_;
    int value_;
    QToolButton* decrement_;
    QToolButton* increment_;
};

}  // namespace nuvek
