/*
 * Lays out one health check as a symbol, a text column and a pill, and rewrites them when the
 * state changes. The constructor and setState both derive symbol and colour from the ok flag
 * through the same two helpers, so the symbol and the pill cannot disagree.
 */
#include "settings/views/SettingsHealthRow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "settings/views/MiddleElidedLabel.h"
#include "ui/SymbolView.h"
#include "ui/TextLabel.h"
#include "ui/Theme.h"
#include "ui/controls/CapsuleLabel.h"

namespace nuvek {

namespace {

QString symbolFor(bool ok) {
    return ok ? "checkmark.circle.fill" : "exclamationmark.triangle.fill";
}
QColor colourFor(bool ok) {
    return ok ? Theme::teal() : Theme::amber();
}

}  // namespace

SettingsHealthRow::SettingsHealthRow(const QString& title, const State& state, QWidget* parent)
    : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 2, 0, 2);
    row->setSpacing(10);

    // The symbol in a 22-point column, one point down.
    auto* symbolFrame = new QWidget(this);
    symbolFrame->setFixedWidth(22);
    auto* symbolColumn = new QVBoxLayout(symbolFrame);
    symbolColumn->setContentsMargins(0, 1, 0, 0);
    symbol_ = new SymbolView(symbolFor(state.ok), colourFor(state.ok), 15, symbolFrame);
    symbolColumn->addWidget(symbol_, 0, Qt::AlignHCenter | Qt::AlignTop);
    row->addWidget(symbolFrame, 0, Qt::AlignTop);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    title_ = makeTextLabel(title, Theme::font(13, QFont::DemiBold), Theme::ink(), this);
    texts->addWidget(title_);
    detail_ = new MiddleElidedLabel(state.detail, Theme::font(11, QFont::Medium), Theme::muted(), 2,
                                    this);
    texts->addWidget(detail_, 0, Qt::AlignTop);
    texts->addStretch(1);
    row->addLayout(texts, 1);

    // This comes on top of the row's own spacing, so the pill stands 20 from the texts, not 10.
    row->addSpacing(10);
    pill_ = new StatusPill(state.ok ? state.okText : state.warningText, colourFor(state.ok), this);
    row->addWidget(pill_, 0, Qt::AlignTop);
}

// The title is not part of the state and stays as built. With ok false, okText 已授权 and warningText
// 待授权, the row shows the triangle and a pill reading 待授权, both in amber.
void SettingsHealthRow::setState(const State& state) {
    symbol_->setSymbol(symbolFor(state.ok), colourFor(state.ok));
    detail_->setText(state.detail);
    pill_->setText(state.ok ? state.okText : state.warningText);
    pill_->setColor(colourFor(state.ok));
}

}  // namespace nuvek
