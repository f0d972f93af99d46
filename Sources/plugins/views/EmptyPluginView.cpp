/*
 * Fills the whole view with an empty-state container, stacks the symbol, two labels and the button
 * in it, and forwards clicks on the button to the callback.
 */
#include "plugins/views/EmptyPluginView.h"

#include <QVBoxLayout>

#include "ui/EmptyStateContainer.h"
#include "ui/SymbolView.h"
#include "ui/SystemSymbols.h"
#include "ui/TextLabel.h"
#include "ui/Theme.h"
#include "ui/controls/GlassButton.h"

namespace nuvek {

EmptyPluginView::EmptyPluginView(std::function<void()> add, QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* container = new EmptyStateContainer(this);
    layout->addWidget(container);

    auto* symbol = new SymbolView(QStringLiteral("shippingbox"), Theme::accent(), 34, container);
    SystemSymbols::tag(symbol, "shippingbox");
    container->addItem(symbol);
    container->addItem(makeTextLabel(QStringLiteral("还没有插件"), Theme::font(18, QFont::DemiBold),
                                     Theme::ink(), container));
    container->addItem(makeTextLabel(QStringLiteral("系统做不到的工具放这里。"),
                                     Theme::font(12, QFont::Medium), Theme::muted(), container));
    // The container is the parent and deletes the button; add_ only lets addButton hand it out.
    add_ = new GlassButton(QStringLiteral("新增插件"), QStringLiteral("plus"), Theme::violet(),
                           /*prominent=*/true, container);
    container->addItem(add_);
    // The callback is called without a check, so it must not be empty. With this as context, the
    // connection ends when the view is destroyed.
    connect(add_, &QAbstractButton::clicked, this, [add = std::move(add)] { add(); });
}

}  // namespace nuvek
