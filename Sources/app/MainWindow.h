#pragma once

#include <QMainWindow>

#include <functional>

namespace nuvek {

// The main window: titled, closable, minimisable and resizable; closing only hides it, so the
// window and its content live for the whole run.
class MainWindow final : public QMainWindow {
    Q_OBJECT

  public:
    explicit MainWindow(QWidget* parent = nullptr);

    // Runs `done` once, on the turn of the event loop after the window's first frame was painted
    // (the window paints first, its content right after in the same frame).
    void afterFirstFrame(std::function<void()> done);

  protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    std::function<void()> afterFirstFrame_;
};

}  // namespace nuvek
