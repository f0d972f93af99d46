#pragma once

#include "launcher/views/LauncherAppButton.h"

namespace nuvek {

// One application of the floating launcher's results, 58 points high: the icon, the name and
// the status line, then the hot-key pill and the Return key, or while the hot key is recorded
// the prompt pill and the recording badge.
class LauncherResultRow final : public LauncherAppButton {
    Q_OBJECT

  public:
    static constexpr int rowHeight = 58;

    LauncherResultRow(AppModel& model, std::function<void(const LauncherApp&)> action,
                      QWidget* parent = nullptr);

    // How many rows were made since the program started (tests and benchmarks).
    static std::size_t constructed();

  protected:
    LauncherSurfaceLook look(LauncherAppStatus::State state, bool hovering) const override;
};

}  // namespace nuvek
