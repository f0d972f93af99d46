/*
 * Shows a symbol, two lines of text and an add button, stacked in one container, when there are no
 * phrases. A click on the button runs the callback given at construction.
 */
#include "phrases/views/EmptyPhraseView.h"

#include "ui/SymbolView.h"
#include "ui/SystemSymbols.h"
#include "ui/TextLabel.h"
#include "ui/Theme.h"
#include "ui/controls/GlassButton.h"

namespace nuvek {

EmptyPhraseView::EmptyPhraseView(std::function<void()> add, QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* container = new EmptyStateContainer(this);
    layout->addWidget(container);

    auto* symbol = new SymbolView("text.badge.plus", Theme::accent(), 34, container);
    SystemSymbols::tag(symbol, "text.badge.plus");
    container->addItem(symbol);
    container->addItem(
        makeTextLabel("还没有快捷短语", Theme::font(18, QFont::DemiBold), Theme::ink(), container));
    container->addItem(makeTextLabel("新增一条后，输入缩写就能自动展开文本。",
                                     Theme::font(12, QFont::Medium), Theme::muted(), container));
    add_ = new GlassButton("新增快捷短语", "plus", Theme::teal(), /*prominent=*/true, container);
    container->addItem(add_);
    // The closure takes over the callback, which must not be empty, since calling an empty
    // std::function throws. With the view as context object, the connection ends when the view is
    // destroyed.
    connect(add_, &QAbstractButton::clicked, this, [add = std::move(add)] { add(); });
}

}  // namespace nuvek
