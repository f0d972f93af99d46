/*
 * Lays out a section heading as one row: an icon badge, then the title above its subtitle. The
 * labels and the badge are children of the widget; only the title is remembered, for its accessor.
 */
#include "settings/views/AboutContentTitle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "ui/TextLabel.h"
#include "ui/Theme.h"
#include "ui/controls/IconBadge.h"

namespace nuvek {

AboutContentTitle::AboutContentTitle(const QString& title, const QString& subtitle,
                                     const QString& systemImage, QWidget* parent)
    : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addWidget(new IconBadge(systemImage, Theme::accent(), 38, 16, false, this), 0,
                   Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    title_ = makeTextLabel(title, Theme::font(20, QFont::DemiBold), Theme::ink(), this);
    texts->addWidget(title_);
    texts->addWidget(makeTextLabel(subtitle, Theme::font(12, QFont::Medium), Theme::muted(), this));
    row->addLayout(texts);
    // Takes up the spare width, keeping the badge and the texts together at the leading edge.
    row->addStretch(1);
}

}  // namespace nuvek
