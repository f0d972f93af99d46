#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QSlider;

namespace nuvek {

// A settings card's row for one number within fixed bounds: the title on the left; on the right
// a slider with a boxed two-decimal read-out and one line of help beneath. It keeps no value of
// its own: the owner passes the value it published (setValue) and stores what the user chooses
// through `set`, which is called only for the user's moves, continuously while dragging. The
// slider moves in 1000 fine integer steps across the range (a Qt slider counts in integers).
class MosSliderRow final : public QWidget {
  public:
    using Setter = std::function<void(double)>;
    static constexpr int sliderSteps = 1000;

    MosSliderRow(const QString& title, double value, double lower, double upper,
                 const QString& help, Setter set, QWidget* parent = nullptr);

    // The owner's value: moves the slider and the read-out, never calls `set`.
    void setValue(double value);
    double value() const { return value_; }
    // "%.2f", with a point whatever the locale.
    static QString readOutText(double value);

    QSlider* slider() const { return slider_; }
    QLabel* readOut() const { return readOut_; }
    QLabel* titleLabel() const { return title_; }
    QLabel* helpLabel() const { return help_; }

  private:
    void userMoved(int position);
    int position(double value) const;

    double value_;
    double lower_;
    double upper_;
    Setter set_;
    bool showingOwnerValue_ = false;
    QLabel* title_;
    QSlider* slider_;
    QLabel* readOut_;
    QLabel* help_;
};

}  // namespace nuvek
