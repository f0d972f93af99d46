#pragma once

#include "launcher/views/LauncherAppButton.h"

class QWidget;

namespace nuvek {

// One cell of the launcher page's grid: the icon with the hot-key pill under it, the name and
// the status line, and at the end the Return key, or the recording badge while the
// application's hot key is recorded. 78 points high, 88 with a pill.
class AppLauncherCard final : public LauncherAppButton {
    Q_OBJECT

  public:
    static constexpr int plainHeight = 78;
    static constexpr int badgeHeight = 88;

    AppLauncherCard(AppModel& model, std::function<void(const LauncherApp&)> action,
                    QWidget* parent = nullptr);

    // How many cards were made since the program started (tests and benchmarks).
    static std::size_t constructed();

  protected:
    LauncherSurfaceLook look(LauncherAppStatus::State state, bool hovering) const override;
    void statusChanged(const LauncherAppStatus& status) override;
};

}  // namespace nuvek
