#pragma once

#include <QMainWindow>

namespace nuvek {

// The main window: titled, closable, minimisable and resizable; closing only hides it, so the
// window and its content live for the whole run.
class MainWindow final : public QMainWindow {
    Q_OBJECT

  public:
    explicit MainWindow(QWidget* parent = nullptr);

  protected:
    void closeEvent(QCloseEvent* event) override;
};

}  // namespace nuvek
