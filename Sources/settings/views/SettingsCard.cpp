/*
 * Lays out a settings card as a column with a header of badge and title on top and the added rows
 * below it, in the order of the addRow calls.
 */
#include "settings/views/SettingsCard.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "ui/TextLabel.h"
#include "ui/Theme.h"
#include "ui/controls/IconBadge.h"

namespace nuvek {

SettingsCard::SettingsCard(const QString& title, const QString& systemImage, QWidget* parent)
    : PremiumPanel(16, 10, 5, parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(16, 16, 16, 16);
    column_->setSpacing(12);
    auto* header = new QHBoxLayout;
    header->setSpacing(9);
    badge_ = new IconBadge(systemImage, Theme::accent(), 28, 13, false, this);
    header->addWidget(badge_, 0, Qt::AlignVCenter);
    title_ = makeTextLabel(title, Theme::font(15, QFont::DemiBold), Theme::ink(), this);
    header->addWidget(title_, 0, Qt::AlignVCenter);
    header->addStretch(1);
    column_->addLayout(header);
}

void SettingsCard::addRow(QWidget* row) {
    // The card becomes the row's parent and so deletes it along with itself.
    row->setParent(this);
    column_->addWidget(row);
}

// The layout must not belong to another one yet; its widgets become children of the card.
void SettingsCard::addRow(QLayout* row) {
    column_->addLayout(row);
}

QString SettingsCard::title() const {
    return title_->text();
}

}  // namespace nuvek
