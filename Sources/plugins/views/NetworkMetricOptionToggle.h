#pragma once

#include <QWidget>

#include <functional>

class QLabel;

namespace nuvek {

class ThemedCheckBox;

// A check box with its title: it shows the value its owner reads and hands the user's changes
// to the owner's writer (the two halves of a binding the caller owns).
class NetworkMetricOptionToggle final : public QWidget {
    Q_OBJECT

  public:
    NetworkMetricOptionToggle(const QString& title, std::function<void(bool)> write,
                              QWidget* parent = nullptr);

    // The owner's value; reports nothing back.
    void setOn(bool on);
    bool isOn() const;
    ThemedCheckBox* checkBox() const { return box_; }
    QLabel* titleLabel() const { return title_; }

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    ThemedCheckBox* box_;
    QLabel* title_;
};

}  // namespace nuvek
