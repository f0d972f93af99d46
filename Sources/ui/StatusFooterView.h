#pragma once

#include <string_view>

#include "AppModel.h"
#include "ui/Binding.h"
#include "ui/PremiumPanel.h"

namespace nuvek {

class ClampedLabel;
class ModelRefresh;
class SymbolView;

// The card below a module's page with the application's one status line: an amber warning
// triangle when the line reports a missing permission or a failure, else a green check.
class StatusFooterView final : public PremiumPanel {
    Q_OBJECT

  public:
    StatusFooterView(AppModel& model, ModelRefresh& refresh, QWidget* parent = nullptr);

    static bool isWarning(std::string_view statusMessage);

    SymbolView* statusIcon() const { return icon_; }
    ClampedLabel* statusText() const { return text_; }

  private:
    AppModel& model_;
    Bindings bindings_;
    SymbolView* icon_;
    ClampedLabel* text_;
};

}  // namespace nuvek
