#pragma once

#include <QString>
#include <QWidget>

#include <vector>

#include "ui/Binding.h"

class QLabel;

namespace nuvek {

class AppModel;
class GlassButton;
class ModelRefresh;
class SettingsCard;

// The settings cards, one below the other, 14 apart: shortcuts, description, updates, running
// and permissions, (in the sheet) the installation health check, diagnostics, and start-up.
// Every row reads the model on each refresh and every control calls one model operation.
class SettingsCardsView final : public QWidget {
    Q_OBJECT

  public:
    // The settings sheet shows all seven cards; the About page leaves out the health check and
    // names itself in the menu-bar line.
    enum class Variant { sheet, embedded };

    static constexpr const char* defaultSoftwareDescription =
        "云杉工坊是 Mac 中文效率中控：后台常驻，集中管理快捷键、短语、脚本和插件中心。";

    SettingsCardsView(AppModel& model, ModelRefresh& refresh, Variant variant,
                      const QString& softwareDescription = defaultSoftwareDescription,
                      QWidget* parent = nullptr);

    const std::vector<SettingsCard*>& cards() const { return cards_; }
    // The card with this title, if shown.
    SettingsCard* card(const QString& title) const;
    // The update card's first button as shown now (one button per symbol, one of them shown).
    GlassButton* updateButton() const;

  private:
    SettingsCard* addCard(const QString& title, const QString& systemImage);
    void addShortcutsCard();
    void addDescriptionCard(const QString& softwareDescription);
    void addUpdateCard();
    void addPermissionsCard();
    void addHealthCard();
    void addDiagnosticsCard();
    void addStartupCard(Variant variant);

    AppModel& model_;
    ModelRefresh& refresh_;
    Bindings bindings_;
    std::vector<SettingsCard*> cards_;
    std::vector<GlassButton*> updateButtons_;
};

}  // namespace nuvek
