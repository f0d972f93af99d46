#pragma once

#include <QWidget>

namespace nuvek {

class AppModel;
class ClassicTabSwitcherHUDView;
class ModelRefresh;
class SwitcherIconSource;

// The window switcher's overlay: borderless, above normal windows, never active and letting
// clicks through, hosting the overlay view with the model.
class ClassicTabSwitcherPanelWindow final : public QWidget {
    Q_OBJECT

  public:
    static constexpr int width = 780;
    static constexpr int height = 430;

    // Without `icons`, every tile shows the generic application icon.
    explicit ClassicTabSwitcherPanelWindow(AppModel& model, SwitcherIconSource* icons = nullptr,
                                           QWidget* parent = nullptr);
    ~ClassicTabSwitcherPanelWindow() override;

    ClassicTabSwitcherHUDView* hudView() const { return view_; }

  private:
    ModelRefresh* refresh_;
    ClassicTabSwitcherHUDView* view_;
};

}  // namespace nuvek
