#pragma once

#include <QWidget>

#include <optional>
#include <vector>

#include "launcher/LauncherApp.h"
#include "launcher/views/LauncherGridColumns.h"
#include "launcher/views/LauncherKeyedViews.h"

class QScrollArea;

namespace nuvek {

class AppLauncherCard;
class AppModel;
class GlassButton;
class LauncherHeaderMetric;
class LauncherNotice;
class LauncherSearchBox;
class LauncherUtilityCard;
class ModelRefresh;
class PremiumPanel;
class ToolbarIconButton;

// The main window's "App 启动器" page: a header card with the title, the two counters, the
// rescan button and the search field bound to the model's query; below it the scanning notice,
// the empty notice, or the calculation or web card above an adaptive grid of at most 80
// application cards. Cards are kept by application id across refreshes, so typing never
// rebuilds what stays listed.
class AppLauncherPanelView final : public QWidget {
    Q_OBJECT

  public:
    static constexpr std::size_t maximumCards = 80;
    // After coming on screen, the field takes the keyboard once the page is laid out.
    static constexpr double focusDelay = 0.12;

    AppLauncherPanelView(AppModel& model, ModelRefresh& refresh, QWidget* parent = nullptr);

    // What Return in the field does.
    void submit();

    LauncherSearchBox* searchBox() const { return search_; }
    LauncherHeaderMetric* appCountMetric() const { return appCount_; }
    LauncherHeaderMetric* shortcutCountMetric() const { return shortcutCount_; }
    ToolbarIconButton* rescanButton() const { return rescan_; }
    PremiumPanel* scanningPanel() const { return scanningPanel_; }
    PremiumPanel* emptyPanel() const { return emptyPanel_; }
    LauncherNotice* emptyNotice() const { return empty_; }
    GlassButton* emptyRescanButton() const { return emptyRescan_; }
    QWidget* resultsPanel() const { return resultsPanel_; }
    LauncherUtilityCard* utilityCard() const { return utility_; }
    const std::vector<AppLauncherCard*>& cards() const { return cards_.views(); }
    std::size_t cardsBuilt() const { return cards_.built(); }
    // The grid's columns at the current width.
    LauncherGridColumns columns() const;

  protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void refresh();
    void placeResults();

    AppModel& model_;
    LauncherSearchBox* search_;
    LauncherHeaderMetric* appCount_;
    LauncherHeaderMetric* shortcutCount_;
    ToolbarIconButton* rescan_;
    PremiumPanel* scanningPanel_;
    LauncherNotice* empty_;
    PremiumPanel* emptyPanel_;
    GlassButton* emptyRescan_;
    QWidget* resultsPanel_;
    QWidget* list_;
    QScrollArea* results_;
    LauncherUtilityCard* utility_ = nullptr;
    LauncherKeyedViews<AppLauncherCard> cards_;
};

}  // namespace nuvek
