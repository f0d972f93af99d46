#pragma once

#include <QWidget>

#include "switcher/ClassicTabSwitcherAppSnapshot.h"

class QLabel;

namespace nuvek {

class SwitcherIconSource;

// One tile of the switcher overlay: the application's icon over the window's title, drawn
// highlighted when selected. Updated in place as the selection moves.
class ClassicTabSwitcherAppItem final : public QWidget {
    Q_OBJECT

  public:
    static constexpr int tileHeight = 92;

    ClassicTabSwitcherAppItem(SwitcherIconSource* icons, QWidget* parent = nullptr);

    void setApp(const ClassicTabSwitcherAppSnapshot& app, bool selected);
    const ClassicTabSwitcherAppSnapshot& app() const { return app_; }
    bool isSelected() const { return selected_; }
    QLabel* titleLabel() const { return title_; }
    QLabel* iconLabel() const { return icon_; }
    // True while the tile shows the generic application icon.
    bool showsGenericIcon() const { return genericIcon_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void applyStyle();

    SwitcherIconSource* icons_;
    ClassicTabSwitcherAppSnapshot app_;
    bool selected_ = false;
    bool genericIcon_ = true;
    bool first_ = true;
    QLabel* icon_;
    QLabel* title_;
};

}  // namespace nuvek
