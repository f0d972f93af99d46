/*
 * Builds one bulleted row: a symbol in a small column of its own, beside a wrapping label that
 * takes the remaining width. The label holds the text, and the getter reads it back from there.
 */
#include "ui/ReleaseNoteBullet.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "ui/ClampedLabel.h"
#include "ui/SymbolView.h"
#include "ui/Theme.h"

namespace nuvek {

namespace {

// The check stands as tall as a 13-point semibold glyph, one point below the text's top.
constexpr int kSymbolSide = 14;
constexpr int kSymbolDrop = 1;

}  // namespace

ReleaseNoteBullet::ReleaseNoteBullet(const QString& text, QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);

    auto* symbolColumn = new QVBoxLayout();
    // The top margin moves the symbol down without moving the text.
    symbolColumn->setContentsMargins(0, kSymbolDrop, 0, 0);
    symbol_ =
        new SymbolView(QStringLiteral("checkmark.circle.fill"), Theme::teal(), kSymbolSide, this);
    symbolColumn->addWidget(symbol_);
    // Absorbs the extra height when the text wraps, so the symbol stays beside the first line
    // instead of drifting to the middle.
    symbolColumn->addStretch(1);
    row->addLayout(symbolColumn);

    label_ = new ClampedLabel(Theme::font(12, QFont::Medium), Theme::ink(), 0, this, 2);
    label_->setText(text);
    row->addWidget(label_, 1, Qt::AlignTop);
}

QString ReleaseNoteBullet::text() const {
    return label_->text();
}

}  // namespace nuvek
