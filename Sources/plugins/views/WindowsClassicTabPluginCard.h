#pragma once

#include "plugins/views/BuiltInPluginCard.h"

namespace nuvek {

class GlassButton;

// "Windows 经典 Tab 习惯": the built-in window switcher's switch and state, and the advice to
// leave Alt + Tab to AltTab, with a button to the Accessibility settings while the switcher
// lacks a permission.
class WindowsClassicTabPluginCard final : public BuiltInPluginCard {
    Q_OBJECT

  public:
    WindowsClassicTabPluginCard(AppModel& model, ModelRefresh& refresh, QWidget* parent = nullptr);

    QLabel* adviceLabel() const { return advice_; }
    GlassButton* permissionButton() const { return permission_; }

  private:
    QLabel* advice_;
    GlassButton* permission_;
};

}  // namespace nuvek
