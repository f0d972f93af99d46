#pragma once

#include <string>

#include "AppModel.h"
#include "ui/Binding.h"
#include "ui/PremiumPanel.h"

class QLabel;

namespace nuvek {

class HeaderToolIconButton;
class HeaderWarningChip;
class ModelRefresh;

// The card above a module's page: the module's title, a one-line summary (run state, entry
// count, permission state), a warning chip when something needs attention, and six commands.
class GridHeaderView final : public PremiumPanel {
    Q_OBJECT

  public:
    GridHeaderView(AppModel& model, ModelRefresh& refresh, std::string module,
                   QWidget* parent = nullptr);

    // The texts and states shown, worked out from the model.
    static std::string subtitle(const AppModel& model, const std::string& module);
    static std::size_t entryCount(const AppModel& model, const std::string& module);
    static std::optional<std::string> warning(const AppModel& model);

    QLabel* titleLabel() const { return title_; }
    QLabel* subtitleLabel() const { return subtitle_; }
    HeaderWarningChip* warningChip() const { return chip_; }
    HeaderToolIconButton* addButton() const { return add_; }
    HeaderToolIconButton* deleteButton() const { return delete_; }
    HeaderToolIconButton* pauseButton() const { return pause_; }
    HeaderToolIconButton* accessibilityButton() const { return accessibility_; }
    HeaderToolIconButton* reloadButton() const { return reload_; }
    HeaderToolIconButton* settingsButton() const { return settings_; }

  private:
    void refresh();

    AppModel& model_;
    std::string module_;
    Bindings bindings_;
    QLabel* title_;
    QLabel* subtitle_;
    HeaderWarningChip* chip_;
    HeaderToolIconButton* add_;
    HeaderToolIconButton* delete_;
    HeaderToolIconButton* pause_;
    HeaderToolIconButton* accessibility_;
    HeaderToolIconButton* reload_;
    HeaderToolIconButton* settings_;
};

}  // namespace nuvek
