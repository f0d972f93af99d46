#pragma once

#include <QMainWindow>

#include <functional>
#include <vector>

namespace nuvek {

// The main window: titled, closable, minimisable and resizable; closing only hides it, so the
// window and its content live for the whole run.
class MainWindow final : public QMainWindow {
    Q_OBJECT

  public:
    explicit MainWindow(QWidget* parent = nullptr);

    // Runs `done` once, on the turn of the event loop after the window's first frame was painted
    // (the window and its content paint in the same frame; an opaque content may leave the window
    // itself nothing to paint). Several wait in the order they were given.
    void afterFirstFrame(std::function<void()> done);

  protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void painted();

    std::vector<std::function<void()>> afterFirstFrame_;
};

}  // namespace nuvek
