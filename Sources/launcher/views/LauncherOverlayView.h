#pragma once

#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

#include "launcher/LauncherApp.h"
#include "launcher/views/LauncherKeyedViews.h"
#include "ui/ShadowCaster.h"

class QScrollArea;

namespace nuvek {

class AppModel;
class LauncherFooterHint;
class LauncherNotice;
class LauncherResultRow;
class LauncherSearchBox;
class LauncherUtilityCard;
class ModelRefresh;

// The floating launcher's whole content, 720 x 520 points: the search field bound to the
// model's query, the calculation or web card and at most 40 matching applications as rows, and
// a footer of key hints. Return runs the first result, Escape asks the host to close. Rows are
// kept by application id across refreshes, so typing never rebuilds what stays listed.
class LauncherOverlayView final : public QWidget, public ShadowCaster {
    Q_OBJECT

  public:
    static constexpr int viewWidth = 720;
    static constexpr int viewHeight = 520;
    static constexpr std::size_t maximumRows = 40;
    // After coming on screen, the field takes the keyboard once the window is up.
    static constexpr double focusDelay = 0.05;

    LauncherOverlayView(AppModel& model, ModelRefresh& refresh, std::function<void()> onClose,
                        std::function<void(const LauncherApp&)> onOpen, QWidget* parent = nullptr);

    // What Return in the field does.
    void openFirstResult();

    LauncherSearchBox* searchBox() const { return search_; }
    LauncherNotice* scanningNotice() const { return scanning_; }
    LauncherNotice* emptyNotice() const { return empty_; }
    QScrollArea* resultsArea() const { return results_; }
    // The card above the rows; null until a utility was first listed.
    LauncherUtilityCard* utilityCard() const { return utility_; }
    const std::vector<LauncherResultRow*>& rows() const { return rows_.views(); }
    std::size_t rowsBuilt() const { return rows_.built(); }
    std::vector<LauncherFooterHint*> footerHints() const;

    std::optional<ShadowSpec> shadow() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void refresh();
    // Steps 1 and 2 of Return: run the calculation or web destination; true when one ran.
    bool runUtility();
    void placeResults();

    AppModel& model_;
    std::function<void()> onClose_;
    std::function<void(const LauncherApp&)> onOpen_;
    LauncherSearchBox* search_;
    QWidget* area_;
    LauncherNotice* scanning_;
    LauncherNotice* empty_;
    QWidget* list_;
    QScrollArea* results_;
    LauncherUtilityCard* utility_ = nullptr;
    LauncherKeyedViews<LauncherResultRow> rows_;
    QWidget* footer_;
};

}  // namespace nuvek
