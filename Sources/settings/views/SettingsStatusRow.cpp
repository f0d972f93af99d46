/*
 * Lays out a title and a status pill in one row, and lets the owner change the pill's text and
 * colour together afterwards.
 */
#include "settings/views/SettingsStatusRow.h"

#include <QHBoxLayout>
#include <QLabel>

#include "ui/TextLabel.h"
#include "ui/Theme.h"
#include "ui/controls/CapsuleLabel.h"

namespace nuvek {

SettingsStatusRow::SettingsStatusRow(const QString& title, const QString& value,
                                     const QColor& color, QWidget* parent)
    : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    title_ = makeTextLabel(title, Theme::font(12, QFont::Bold), Theme::muted(), this);
    row->addWidget(title_, 0, Qt::AlignVCenter);
    // The stretch takes all the spare width, which keeps the title at the left edge and the pill
    // at the right.
    row->addStretch(1);
    pill_ = new StatusPill(value, color, this);
    row->addWidget(pill_, 0, Qt::AlignVCenter);
}

void SettingsStatusRow::setValue(const QString& value, const QColor& color) {
    pill_->setText(value);
    pill_->setColor(color);
}

}  // namespace nuvek
