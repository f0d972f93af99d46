#pragma once

#include <QWidget>

#include <string>

#include "AppModel.h"
#include "ui/AnimatedProgress.h"

class QCheckBox;

namespace nuvek {

class ActionMenu;
class ClampedLabel;
class HotkeyCell;
class ShortcutFeatureCell;

// One rule of the shortcut table, 62 points high: switch, name and tag, key cell, action menu
// and description. Every control edits the rule by its id through the model and selects it; the
// row shows what `setState` hands it and touches only the parts that changed.
class ShortcutRow final : public QWidget {
    Q_OBJECT

  public:
    static constexpr int rowHeight = 62;

    ShortcutRow(AppModel& model, std::string id, QWidget* parent = nullptr);

    void setState(const ShortcutItem& item, bool selected, bool recording);

    const std::string& id() const { return id_; }
    bool isSelected() const { return selected_.isOn(); }
    bool hovering() const { return hover_.isOn(); }
    QCheckBox* enabledBox() const { return enabled_; }
    ShortcutFeatureCell* featureCell() const { return feature_; }
    HotkeyCell* hotkeyCell() const { return hotkey_; }
    ActionMenu* actionMenu() const { return action_; }
    ClampedLabel* descriptionLabel() const { return description_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

  private:
    // Writes one change into the rule through the model's binding, then selects it.
    template <class Change>
    void edit(Change change);
    void select();

    AppModel& model_;
    std::string id_;
    std::optional<ShortcutItem> shown_;
    AnimatedProgress selected_;
    AnimatedProgress hover_;
    QCheckBox* enabled_;
    ShortcutFeatureCell* feature_;
    HotkeyCell* hotkey_;
    ActionMenu* action_;
    ClampedLabel* description_;
};

}  // namespace nuvek
