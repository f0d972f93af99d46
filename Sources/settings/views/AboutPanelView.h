#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

#include "ui/PremiumPanel.h"

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace nuvek {

class AboutSectionButton;
class AppModel;
class FeedbackRequestPanelView;
struct FeedbackServices;
class ModelRefresh;
class SettingsCardsView;

// The "关于" module page: a sidebar with the page's title, one button per section and the
// version card, beside a scrolling area showing the selected section: the settings cards ("设置")
// or the feedback form ("需求"). The section is the model's; the page keeps nothing.
class AboutPanelView final : public PremiumPanel {
    Q_OBJECT

  public:
    static constexpr const char* settingsSection = "设置";
    static constexpr const char* requestSection = "需求";

    // `feedback` makes the services of each feedback form the page shows.
    AboutPanelView(AppModel& model, ModelRefresh& refresh,
                   std::function<FeedbackServices()> feedback, QWidget* parent = nullptr);

    const std::vector<AboutSectionButton*>& sectionButtons() const { return buttons_; }
    QLabel* versionLabel() const { return version_; }
    QScrollArea* contentArea() const { return scroll_; }
    // The section shown now: its settings cards or its form (the other is null).
    SettingsCardsView* settingsCards() const { return showsRequest_ ? nullptr : settings_; }
    FeedbackRequestPanelView* feedbackForm() const { return form_; }
    // The section's heading text ("设置" or "需求").
    QString shownTitle() const;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    QWidget* makeSidebar();
    void refresh();
    void showSection(bool request);
    QWidget* makeSection(QWidget* title, QWidget* content);

    AppModel& model_;
    ModelRefresh& refresh_;
    std::function<FeedbackServices()> feedback_;
    std::vector<AboutSectionButton*> buttons_;
    QLabel* version_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QWidget* content_ = nullptr;
    QVBoxLayout* sections_ = nullptr;
    QWidget* settingsView_ = nullptr;
    QWidget* requestView_ = nullptr;
    QString sectionTitle_;
    bool showsRequest_ = false;
    SettingsCardsView* settings_ = nullptr;
    FeedbackRequestPanelView* form_ = nullptr;
};

}  // namespace nuvek
