#pragma once

#include <QWidget>

namespace nuvek {

// The window switcher's overlay: borderless, above normal windows, never active and letting
// clicks through. Its tiles come with the switcher's views; until then it is an empty,
// transparent panel.
class ClassicTabSwitcherPanelWindow final : public QWidget {
    Q_OBJECT

  public:
    static constexpr int width = 780;
    static constexpr int height = 430;

    explicit ClassicTabSwitcherPanelWindow(QWidget* parent = nullptr);
};

}  // namespace nuvek
