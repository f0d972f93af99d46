#pragma once

#include <QWidget>

#include <functional>

class QKeyEvent;

namespace nuvek {

// Takes key-downs for a cell or a sheet. Every key press that reaches it goes to `onKeyDown`
// (Tab and the arrows included) and no further; with no handler the key is dropped. While
// active it asks for the keyboard focus after the current update, and again on every later
// update; when it stops being active it keeps the focus until something else takes it.
class KeyCaptureView final : public QWidget {
    Q_OBJECT

  public:
    explicit KeyCaptureView(QWidget* parent = nullptr);

    void setOnKeyDown(std::function<void(const QKeyEvent&)> onKeyDown) {
        onKeyDown_ = std::move(onKeyDown);
    }
    // An update from the owner: whether it captures now.
    void setActive(bool active);
    bool isActive() const { return active_; }

  protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    std::function<void(const QKeyEvent&)> onKeyDown_;
    bool active_ = false;
    bool focusRequested_ = false;
};

}  // namespace nuvek
