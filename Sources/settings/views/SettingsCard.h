#pragma once

#include <QString>

#include "ui/PremiumPanel.h"

class QLabel;
class QLayout;
class QVBoxLayout;

namespace nuvek {

class IconBadge;

// One settings card: a header (a plain accent badge and the title) over the card's rows, spaced
// 12 apart, padded 16, on the panel look (radius 16, shadow 10, 5 down). It takes the full width
// it is offered.
class SettingsCard final : public PremiumPanel {
    Q_OBJECT

  public:
    SettingsCard(const QString& title, const QString& systemImage, QWidget* parent = nullptr);

    // Appends a row below the header (and the rows before it).
    void addRow(QWidget* row);
    void addRow(QLayout* row);

    QString title() const;
    IconBadge* badge() const { return badge_; }
    QLabel* titleLabel() const { return title_; }

  private:
    QVBoxLayout* column_;
    IconBadge* badge_;
    QLabel* title_;
};

}  // namespace nuvek
