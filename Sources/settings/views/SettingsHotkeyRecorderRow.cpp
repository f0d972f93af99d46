/*
 * Places a title and detail at the left and a fixed-width hot-key cell at the right. The row only
 * passes things through: both callbacks go to the cell at construction, and setState hands it each
 * later update.
 */
#include "settings/views/SettingsHotkeyRecorderRow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "ui/HotkeyCell.h"
#include "ui/TextLabel.h"
#include "ui/Theme.h"

namespace nuvek {

SettingsHotkeyRecorderRow::SettingsHotkeyRecorderRow(
    const QString& title, const QString& detail, std::function<void(const QKeyEvent&)> onKeyDown,
    std::function<void()> action, QWidget* parent)
    : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    title_ = makeTextLabel(title, Theme::font(13, QFont::DemiBold), Theme::ink(), this);
    detail_ = makeTextLabel(detail, Theme::font(11, QFont::Medium), Theme::muted(), this);
    texts->addWidget(title_);
    texts->addWidget(detail_);
    row->addLayout(texts);
    row->addStretch(1);
    cell_ = new HotkeyCell(this);
    cell_->setFixedWidth(142);
    // The callbacks are moved into the cell and the row keeps no copy, so they cannot be read back
    // or called from here.
    cell_->setOnKeyDown(std::move(onKeyDown));
    cell_->setAction(std::move(action));
    row->addWidget(cell_, 0, Qt::AlignVCenter);
}

void SettingsHotkeyRecorderRow::setState(const QString& shortcut, bool active) {
    cell_->setState(shortcut, active);
}

}  // namespace nuvek
