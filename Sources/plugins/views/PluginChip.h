#pragma once

#include "ui/controls/CapsuleLabel.h"

namespace nuvek {

// A small capsule label of the plug-in cards: the text in its colour on a faint wash of it.
class PluginChip final : public CapsuleLabel {
    Q_OBJECT

  public:
    PluginChip(const QString& text, const QColor& color, QWidget* parent = nullptr);

    QColor color() const { return look().text; }
    // Follows the model without rebuilding the chip.
    void setChip(const QString& text, const QColor& color);
};

}  // namespace nuvek
