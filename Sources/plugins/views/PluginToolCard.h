#pragma once

#include <QWidget>

#include <array>
#include <string>

#include "AppModel.h"
#include "TwoWayBinding.h"
#include "plugins/views/PluginCardLook.h"
#include "ui/AnimatedProgress.h"
#include "ui/ShadowCaster.h"

class QLineEdit;

namespace nuvek {

class GlassButton;
class HotkeyCell;
class IconBadge;
class InlineTextField;
class PluginChip;
class SwitchToggle;

// One script plug-in, edited in place: badge, name, chips, run button and switch; the hot-key
// cell and the command; the description. Every edit goes through the rule's binding, selects
// the rule and saves as the field asks; text fields write on every keystroke. The list keeps the
// card for as long as its rule is listed: it is never rebuilt while a field is being edited.
class PluginToolCard final : public QWidget, public ShadowCaster {
    Q_OBJECT

  public:
    // Fixed, so the list can hold a card's place before building it.
    static constexpr int cardHeight = 180;

    PluginToolCard(AppModel& model, TwoWayBinding<ShortcutItem> item, QWidget* parent = nullptr);

    const std::string& itemID() const { return id_; }
    bool isSelected() const { return selected_.isOn(); }
    bool hovering() const { return hover_.isOn(); }
    IconBadge* badge() const { return badge_; }
    QString badgeSymbol() const;
    QColor badgeTint() const { return tint_; }
    InlineTextField* nameField() const { return name_; }
    // Origin, state, hot key.
    const std::array<PluginChip*, 3>& chips() const { return chips_; }
    GlassButton* runButton() const { return run_; }
    SwitchToggle* enableSwitch() const { return enabled_; }
    HotkeyCell* hotkeyCell() const { return hotkey_; }
    QLineEdit* commandField() const { return command_; }
    QLineEdit* noteField() const { return note_; }
    PluginCardLook look() const;

    // Shows the rule as the model has it now; a field the user is typing in is left alone.
    void refresh();

    std::optional<ShadowSpec> shadow() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWidget* makeTopRow();
    QWidget* makeCommandRow();
    void select();
    // Writes the rule through the binding, then selects it: the save that follows stores it.
    template <class Change>
    void edit(Change change);

    AppModel& model_;
    TwoWayBinding<ShortcutItem> item_;
    std::string id_;
    AnimatedProgress selected_;
    AnimatedProgress hover_;
    QColor tint_;
    IconBadge* badge_ = nullptr;
    InlineTextField* name_ = nullptr;
    std::array<PluginChip*, 3> chips_{};
    GlassButton* run_ = nullptr;
    SwitchToggle* enabled_ = nullptr;
    HotkeyCell* hotkey_ = nullptr;
    QLineEdit* command_ = nullptr;
    QLineEdit* note_ = nullptr;
};

}  // namespace nuvek
