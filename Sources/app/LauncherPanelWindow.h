#pragma once

#include <QWidget>
#include <functional>

#include "launcher/LauncherApp.h"

namespace nuvek {

class AppModel;
class LauncherOverlayView;
class ModelRefresh;

// The floating launcher's window: the launcher's search content, centred, following the model
// through a refresh of its own. Closing it with its close button only hides it.
class LauncherPanelWindow final : public QWidget {
    Q_OBJECT

  public:
    static constexpr int width = 720;
    static constexpr int height = 520;

    // What the content asks of its host: to hide the window, and to open an application of the
    // catalogue (the host hides the window afterwards).
    struct Callbacks {
        std::function<void()> onClose;
        std::function<void(const LauncherApp&)> onOpen;
    };

    LauncherPanelWindow(AppModel& model, Callbacks callbacks, QWidget* parent = nullptr);
    ~LauncherPanelWindow() override;

    const Callbacks& callbacks() const { return callbacks_; }
    LauncherOverlayView* content() const { return content_; }

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    Callbacks callbacks_;
    ModelRefresh* refresh_;
    LauncherOverlayView* content_;
};

}  // namespace nuvek
