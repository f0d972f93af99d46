/*
 * Builds an amber tile with a symbol, a message and a button that runs the caller's action. The
 * constructor does all the work; after that a click on the button leads straight to the action.
 */
#include "plugins/views/PluginPermissionNotice.h"

#include <QHBoxLayout>

#include "ui/SymbolView.h"
#include "ui/SystemSymbols.h"
#include "ui/TextLabel.h"
#include "ui/Theme.h"
#include "ui/TileBackground.h"
#include "ui/controls/GlassButton.h"

namespace nuvek {

PluginPermissionNotice::PluginPermissionNotice(const QString& message, std::function<void()> action,
                                               QWidget* parent)
    : QWidget(parent) {
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* tile = new TileBackground(14, {Theme::opacity(Theme::amber(), 0.1)},
                                    Theme::opacity(Theme::amber(), 0.22), this);
    outer->addWidget(tile);
    // The row belongs to the tile, so the symbol, message and button are children of the tile, not
    // of the notice.
    auto* row = new QHBoxLayout(tile);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(10);
    auto* symbol = new SymbolView(QStringLiteral("figure.stand"), Theme::ink(), 14, tile);
    SystemSymbols::tag(symbol, "figure.stand");
    row->addWidget(symbol);
    message_ = makeTextLabel(message, Theme::font(12, QFont::DemiBold), Theme::ink(), tile);
    row->addWidget(message_);
    // The fixed gap keeps the message and button apart when space is short; the stretch takes what
    // is left and holds the button at the right edge.
    row->addSpacing(8);
    row->addStretch(1);
    button_ = new GlassButton(QStringLiteral("打开辅助功能"),
                              QStringLiteral("arrow.up.right.square"), Theme::amber(), false, tile);
    button_->setFont(Theme::font(12, QFont::DemiBold));
    row->addWidget(button_);
    // The connection owns the action from here on and calls it without a test, so it must hold a
    // function.
    connect(button_, &QAbstractButton::clicked, this, [action = std::move(action)] { action(); });
}

}  // namespace nuvek
