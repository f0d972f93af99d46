#pragma once

#include <QWidget>

namespace nuvek {

// The floating launcher's window. Its search content comes with the launcher's views; until
// then it holds a plain placeholder. Closing it with its close button only hides it.
class LauncherPanelWindow final : public QWidget {
    Q_OBJECT

  public:
    static constexpr int width = 720;
    static constexpr int height = 520;

    explicit LauncherPanelWindow(QWidget* parent = nullptr);

  protected:
    void closeEvent(QCloseEvent* event) override;
};

}  // namespace nuvek
