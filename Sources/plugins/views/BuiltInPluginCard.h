#pragma once

#include <QString>

#include <array>
#include <utility>
#include <vector>

#include "ui/Binding.h"
#include "ui/PremiumPanel.h"

class QLabel;
class QVBoxLayout;

namespace nuvek {

class AppModel;
class IconBadge;
class ModelRefresh;
class PluginChip;
class StatusPill;
class SwitchToggle;

// The frame the five built-in plug-in cards share: a header (badge, title, two state pills,
// detail, and the on/off switch unless the card has none), a row of four chips, then the card's
// own rows. Everything shown follows the model through the card's bindings, refreshed with the
// page; the card keeps no value of its own.
class BuiltInPluginCard : public PremiumPanel {
    Q_OBJECT

  public:
    struct Chip {
        QString text;
        QColor color;
    };
    struct Header {
        QString systemImage;
        QColor tint;
        QString title;
        QString detail;
        bool hasSwitch = true;
        std::array<Chip, 4> chips;
    };

    IconBadge* badge() const { return badge_; }
    QLabel* titleLabel() const { return title_; }
    QLabel* detailLabel() const { return detail_; }
    StatusPill* firstPill() const { return pills_[0]; }
    StatusPill* secondPill() const { return pills_[1]; }
    // None on the sleep card.
    SwitchToggle* switchToggle() const { return switch_; }
    const std::array<PluginChip*, 4>& chips() const { return chips_; }
    // The symbol the badge shows now.
    QString badgeSymbol() const;

  protected:
    BuiltInPluginCard(AppModel& model, ModelRefresh& refresh, const Header& header,
                      QWidget* parent);

    // The card's own rows go here, below the chips.
    QVBoxLayout* rows() const { return rows_; }
    // A pill's text and colour from the model.
    void bindPill(int index, std::function<std::pair<QString, QColor>()> read);
    // The header switch reads `read` and hands the user's flips to `write`.
    void bindSwitch(std::function<bool()> read, std::function<void(bool)> write);
    // Runs the bindings once: the card's subclasses call it at the end of their constructor.
    void startBindings();

    AppModel& model_;
    Bindings bindings_;

  private:
    IconBadge* badge_;
    QLabel* title_;
    QLabel* detail_;
    std::array<StatusPill*, 2> pills_{};
    SwitchToggle* switch_ = nullptr;
    std::array<PluginChip*, 4> chips_{};
    QVBoxLayout* rows_;
};

}  // namespace nuvek
