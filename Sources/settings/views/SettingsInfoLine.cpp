#include "settings/views/SettingsInfoLine.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "settings/views/MiddleElidedLabel.h"
#include "ui/TextLabel.h"
#include "ui/Theme.h"

namespace nuvek {

SettingsInfoLine::SettingsInfoLine(const QString& title, const QString& value, QWidget* parent)
    : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 2, 0, 0);
    row->setSpacing(10);
    title_ = makeTextLabel(title, Theme::font(12, QFont::Medium), Theme::ink(), this);
    title_->setFixedWidth(titleWidth);
    row->addWidget(title_, 0, Qt::AlignTop);
    value_ = new MiddleElidedLabel(value, Theme::font(11, QFont::Medium), Theme::muted(), 2, this);
    // The value's first line sits on the title's baseline: it starts lower by the difference of
    // the two fonts' ascents.
    auto* valueColumn = new QVBoxLayout;
    valueColumn->setContentsMargins(
        0, qRound(QFontMetricsF(title_->font()).ascent() - QFontMetricsF(value_->font()).ascent()),
        0, 0);
    // Aligned, so that it takes the height its lines need at the width it gets, no more.
    valueColumn->addWidget(value_, 0, Qt::AlignTop);
    valueColumn->addStretch(1);
    row->addLayout(valueColumn, 1);
}

void SettingsInfoLine::setValue(const QString& value) {
    value_->setText(value);
}

}  // namespace nuvek
