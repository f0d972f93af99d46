/*
 * Lays out a badge beside three stacked labels and keeps the large value on one line by choosing
 * its font size. That size depends on both the text and the label's width, so it is worked out
 * again after each change of value and each resize. The title and detail keep their fonts.
 */
#include "status/views/SystemStatusMetricCard.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "ui/Binding.h"
#include "ui/TextLabel.h"
#include "ui/Theme.h"
#include "ui/controls/IconBadge.h"

namespace nuvek {

namespace {

constexpr double valueSize = 24;
constexpr double smallestValueScale = 0.72;

}  // namespace

SystemStatusMetricCard::SystemStatusMetricCard(const QString& title, const QString& value,
                                               const QString& detail, const QString& systemImage,
                                               const QColor& tint, QWidget* parent)
    : PremiumPanel(16, 10, 5, parent) {
    setMinimumHeight(118);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 14, 14, 14);
    row->setSpacing(12);
    badge_ = new IconBadge(systemImage, tint, 42, 18, false, this);
    row->addWidget(badge_, 0, Qt::AlignVCenter);
    auto* column = new QVBoxLayout;
    column->setSpacing(5);
    title_ = makeTextLabel(title, Theme::font(12, QFont::Bold), Theme::muted(), this);
    value_ =
        makeTextLabel(value, Theme::font(valueSize, QFont::DemiBold, true), Theme::ink(), this);
    detail_ = makeTextLabel(detail, Theme::font(11, QFont::Medium), Theme::muted(), this);
    for (QLabel* label : {title_, value_, detail_}) {
        // Ignoring the text's own width keeps a long value from widening the card, and makes the
        // label's width the room that fitValue() measures against.
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        column->addWidget(label);
    }
    row->addLayout(column, 1);
    setAccessibleName(title);
}

void SystemStatusMetricCard::setValue(const QString& value) {
    updateText(value_, value);
    // Must follow the new text, which the fit reads back from the label.
    fitValue();
}

void SystemStatusMetricCard::setDetail(const QString& detail) {
    updateText(detail_, detail);
}

void SystemStatusMetricCard::setTint(const QColor& tint) {
    badge_->setTint(tint);
}

void SystemStatusMetricCard::resizeEvent(QResizeEvent* event) {
    PremiumPanel::resizeEvent(event);
    fitValue();
}

void SystemStatusMetricCard::fitValue() {
    // One line: the value shrinks to fit its room, down to 0.72 of its size.
    const int room = value_->width();
    // Starts from full size each time, so the value grows back when room returns. The steps are
    // 24, 23 and so on to 18, then 17.28, where the loop ends even if the text is still too wide.
    double size = valueSize;
    QFont font = Theme::font(size, QFont::DemiBold, true);
    // A width of 0 means there is no room to measure yet, so the full size stays.
    while (size > valueSize * smallestValueScale && room > 0 &&
           QFontMetricsF(font).horizontalAdvance(value_->text()) > room) {
        size = std::max(valueSize * smallestValueScale, size - 1);
        font = Theme::font(size, QFont::DemiBold, true);
    }
    // Setting an equal font again would be needless work during resizing.
    if (value_->font() != font) value_->setFont(font);
}

}  // namespace nuvek
