#pragma once

#include <QWidget>

#include <vector>

#include "AppModel.h"
#include "ui/Binding.h"

class QGridLayout;
class QLabel;
class QPropertyAnimation;
class QScrollArea;

namespace nuvek {

class ClassicTabSwitcherAppItem;
class ModelRefresh;
class SwitcherIconSource;

// The switcher overlay: a translucent card with a header (this application's icon, the title,
// the window count) and either a message or a grid of window tiles with the selected one kept
// in view. It shows the model's overlay state and never changes the model.
class ClassicTabSwitcherHUDView final : public QWidget {
    Q_OBJECT

  public:
    static constexpr int width = 780;
    static constexpr int height = 430;
    static constexpr int columns = 4;
    static constexpr int scrollIndicatorThreshold = 12;
    static constexpr int maximumGridHeight = 326;

    ClassicTabSwitcherHUDView(AppModel& model, ModelRefresh& refresh,
                              SwitcherIconSource* icons = nullptr, QWidget* parent = nullptr);

    QLabel* countLabel() const { return count_; }
    QLabel* messageLabel() const { return message_; }
    QScrollArea* grid() const { return scroll_; }
    const std::vector<ClassicTabSwitcherAppItem*>& tiles() const { return tiles_; }
    // The scroll position the last selection change aimed at (centred on the selected tile).
    int scrollTarget() const { return scrollTarget_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void showState(const ClassicTabSwitcherHUDState& state);
    void scrollSelectedApp();

    AppModel& model_;
    SwitcherIconSource* icons_;
    Bindings bindings_;
    QLabel* count_;
    QLabel* message_;
    QScrollArea* scroll_;
    QWidget* gridContent_;
    QGridLayout* gridLayout_;
    std::vector<ClassicTabSwitcherAppItem*> tiles_;
    std::int64_t shownSelection_ = -1;
    int scrollTarget_ = 0;
    QPropertyAnimation* scrollAnimation_;
};

}  // namespace nuvek
