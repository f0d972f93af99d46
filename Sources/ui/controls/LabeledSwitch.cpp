/*
 * Lays out a title above a wrapping detail text, with a SwitchToggle at the far end of the row;
 * owners reach the three parts through the accessors to change text or connect signals.
 */
#include "ui/controls/LabeledSwitch.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "ui/TextLabel.h"
#include "ui/Theme.h"
#include "ui/controls/SwitchToggle.h"

namespace nuvek {

LabeledSwitch::LabeledSwitch(const QString& title, const QString& detail, QWidget* parent)
    : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    auto* label = new QVBoxLayout;
    label->setSpacing(3);
    title_ = makeTextLabel(title, Theme::font(13, QFont::DemiBold), Theme::ink(), this);
    detail_ = makeTextLabel(detail, Theme::font(11, QFont::Medium), Theme::muted(), this);
    detail_->setWordWrap(true);
    label->addWidget(title_);
    label->addWidget(detail_);
    // Stretch 1 against the switch's 0 gives the text column all the spare width, which pushes the
    // switch to the edge.
    row->addLayout(label, 1);
    toggle_ = new SwitchToggle(this);
    // The switch paints no text, so it borrows the title for screen readers; changing titleLabel()
    // later does not update this name.
    toggle_->setAccessibleName(title);
    row->addWidget(toggle_, 0, Qt::AlignVCenter);
}

}  // namespace nuvek
