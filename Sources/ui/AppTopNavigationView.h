#pragma once

#include <QWidget>

#include <array>
#include <functional>

#include "AppModel.h"
#include "ui/Binding.h"

class QLabel;

namespace nuvek {

class HeaderUpdateButton;
class ModelRefresh;
class ToolbarIconButton;
class TopModuleButton;

// The bar at the top of the main window: brand, keep-awake and settings buttons, the selected
// module's title (with the update button when an update is known) and the strip of the five
// modules. Selecting a module writes its key into the model.
class AppTopNavigationView final : public QWidget {
    Q_OBJECT

  public:
    AppTopNavigationView(AppModel& model, ModelRefresh& refresh,
                         std::function<void()> onShowKeepAwake, QWidget* parent = nullptr);

    ToolbarIconButton* keepAwakeButton() const { return keepAwake_; }
    ToolbarIconButton* settingsButton() const { return settings_; }
    HeaderUpdateButton* updateButton() const { return update_; }
    QLabel* titleLabel() const { return title_; }
    const std::array<TopModuleButton*, 5>& moduleButtons() const { return modules_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void refresh();

    AppModel& model_;
    std::function<void()> onShowKeepAwake_;
    Bindings bindings_;
    ToolbarIconButton* keepAwake_;
    ToolbarIconButton* settings_;
    HeaderUpdateButton* update_;
    QLabel* title_;
    std::array<TopModuleButton*, 5> modules_{};
};

}  // namespace nuvek
