/*
 * Shows the model's script plug-ins as a grid of cards and keeps the grid in step with the model.
 * refresh() collects the plug-in ids; if their sequence changed, relist() drops, adds and reorders
 * the slots, and then the cards already built are refreshed. A slot calls buildCard() when it
 * needs its card, so a listed id has a slot but perhaps no card yet. Embedded and full page share
 * this path and differ in the header, the scroll view and the home of the count and buttons.
 */
#include "plugins/views/PluginCenterView.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

#include "AppModel.h"
#include "plugins/views/EmptyPluginView.h"
#include "plugins/views/PluginCardSlot.h"
#include "plugins/views/PluginListHeader.h"
#include "plugins/views/PluginToolCard.h"
#include "shell/ModuleNames.h"
#include "status/views/AdaptiveGridLayout.h"
#include "ui/ModelRefresh.h"
#include "ui/PremiumPanel.h"
#include "ui/SystemSymbols.h"
#include "ui/TextLabel.h"
#include "ui/Theme.h"
#include "ui/TileBackground.h"
#include "ui/controls/CapsuleLabel.h"
#include "ui/controls/IconBadge.h"
#include "ui/controls/ToolbarIconButton.h"

namespace nuvek {

namespace {

constexpr double kEmbeddedMinimumWidth = 360;
constexpr double kFullMinimumWidth = 420;
constexpr double kMaximumWidth = 760;

}  // namespace

PluginCenterView::PluginCenterView(AppModel& model, ModelRefresh& refresh, bool embedded,
                                   QWidget* parent)
    : QWidget(parent), model_(model), embedded_(embedded) {
    // Embedded, the view keeps to its content's preferred height and leaves scrolling to the page
    // around it; the full page takes the space it can get.
    setSizePolicy(QSizePolicy::Expanding,
                  embedded ? QSizePolicy::Preferred : QSizePolicy::Expanding);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    // makePageHeader also sets pageCount_, which the first refresh() below writes to, so it has to
    // run before it.
    if (!embedded) column->addWidget(pageHeader_ = makePageHeader());

    auto* panel = new PremiumPanel(17, 14, 8, this);
    auto* list = new QVBoxLayout(panel);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(0);
    // In the full page the list header makes no buttons and leaves these callbacks unused;
    // makePageHeader connects the same two actions.
    listHeader_ = new PluginListHeader(
        embedded, [this] { model_.addShortcut(ModuleNames::scriptPlugins); },
        [this] { model_.revealBundledPlugins(); }, panel);
    list->addWidget(listHeader_);
    empty_ = new EmptyPluginView([this] { model_.addShortcut(ModuleNames::scriptPlugins); }, panel);
    list->addWidget(empty_);

    // The grid and its inset, held apart: the grid's own layout places its cards edge to edge.
    auto* cards = new QWidget(panel);
    cards->setAutoFillBackground(false);
    auto* inset = new QVBoxLayout(cards);
    inset->setContentsMargins(14, 14, 14, 14);
    grid_ = new QWidget(cards);
    gridLayout_ =
        new AdaptiveGridLayout({.minimum = embedded ? kEmbeddedMinimumWidth : kFullMinimumWidth,
                                .maximum = kMaximumWidth,
                                .spacing = 12,
                                .rowSpacing = 12,
                                .centred = true},
                               grid_);
    inset->addWidget(grid_);
    // Spare height goes below the grid, so a few cards stay at the top.
    inset->addStretch(1);
    if (embedded) {
        list->addWidget(cards);
        // body_ is the part refresh() hides when the list is empty: the bare cards here, the whole
        // scroll view in the full page.
        body_ = cards;
    } else {
        auto* scroll = new QScrollArea(panel);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        scroll->viewport()->setAutoFillBackground(false);
        scroll->setWidget(cards);
        list->addWidget(scroll, 1);
        scroll_ = body_ = scroll;
    }
    column->addWidget(panel, embedded ? 0 : 1);

    // The first fill comes last because refresh() uses the count pill, the empty view, body_ and
    // the grid layout. The parameter named refresh hides the method, hence the explicit this.
    this->refresh();
    refresh.watch(this, [this] { this->refresh(); });
}

// Defined here because deleting the slots needs the full PluginCardSlot type, which the header
// only declares. slots_ is destroyed before QWidget deletes its children, so each slot leaves its
// parent first and is not deleted twice.
PluginCenterView::~PluginCenterView() = default;

QWidget* PluginCenterView::makePageHeader() {
    auto* header = new PremiumPanel(17, 12, 7, this);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(12);
    auto* badge = new IconBadge(QStringLiteral("puzzlepiece.extension.fill"), Theme::violet(), 44,
                                19, true, header);
    SystemSymbols::tag(badge, "puzzlepiece.extension.fill");
    row->addWidget(badge, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(5);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    titleRow->addWidget(makeTextLabel(QStringLiteral("脚本插件"), Theme::font(21, QFont::DemiBold),
                                      Theme::ink(), header));
    pageCount_ = new StatusPill(QStringLiteral("0 个插件"), Theme::accent(), header);
    titleRow->addWidget(pageCount_);
    titleRow->addStretch(1);
    texts->addLayout(titleRow);
    texts->addWidget(makeTextLabel(QStringLiteral("可设快捷键的本机脚本工具，集中放在这里。"),
                                   Theme::font(12, QFont::Medium), Theme::muted(), header));
    row->addLayout(texts, 1);
    auto* tools = new TileBackground(13, {Theme::white(0.38)}, Theme::clear(), header);
    auto* toolRow = new QHBoxLayout(tools);
    toolRow->setContentsMargins(4, 4, 4, 4);
    toolRow->setSpacing(8);
    pageAdd_ = new ToolbarIconButton(QStringLiteral("plus"), QStringLiteral("新增插件"),
                                     Theme::accent(), tools);
    pageFolder_ = new ToolbarIconButton(QStringLiteral("folder"),
                                        QStringLiteral("打开脚本插件目录"), Theme::indigo(), tools);
    toolRow->addWidget(pageAdd_);
    toolRow->addWidget(pageFolder_);
    row->addWidget(tools, 0, Qt::AlignVCenter);
    connect(pageAdd_, &QAbstractButton::clicked, this,
            [this] { model_.addShortcut(ModuleNames::scriptPlugins); });
    connect(pageFolder_, &QAbstractButton::clicked, this,
            [this] { model_.revealBundledPlugins(); });
    return header;
}

// The pill of the other mode is null, so code that sets the count goes through here.
StatusPill* PluginCenterView::countPill() const {
    return embedded_ ? listHeader_->countPill() : pageCount_;
}

ToolbarIconButton* PluginCenterView::addButton() const {
    return embedded_ ? listHeader_->addButton() : pageAdd_;
}

ToolbarIconButton* PluginCenterView::folderButton() const {
    return embedded_ ? listHeader_->folderButton() : pageFolder_;
}

// Null means either that the id is not listed or that its card has not been built yet.
PluginToolCard* PluginCenterView::card(const std::string& id) const {
    const auto found = slots_.find(id);
    return found == slots_.end() ? nullptr : found->second->card();
}

void PluginCenterView::buildAllCards() {
    // Skips the wait for a paint; slots that already have a card are left alone.
    for (const auto& id : ids_) slots_.at(id)->build();
}

void PluginCenterView::refresh() {
    const std::vector<ShortcutItem>& items = *model_.items;
    std::vector<std::string> ids;
    std::size_t count = 0;
    for (const ShortcutItem& item : items) {
        if (!isPluginShortcut(item)) continue;
        // Duplicates count towards the number shown but not the cards: ids a, a, b give a count of
        // 3 and two cards.
        ++count;
        // Two rules sharing an id (a hand-edited file) show once: the binding finds the first.
        if (std::find(ids.begin(), ids.end(), item.id) == ids.end()) ids.push_back(item.id);
    }
    // The comparison includes the order, so a mere reordering also relists, while edits inside a
    // rule leave the grid untouched.
    if (ids != ids_) relist(std::move(ids));
    // This runs even when the ids are unchanged, since a rule's contents may have changed. Slots
    // without a card have nothing to update.
    for (const auto& id : ids_) {
        if (PluginToolCard* built = slots_.at(id)->card()) built->refresh();
    }
    // shownCount_ starts at the largest size_t, so the first refresh writes the text even for a
    // count of 0.
    if (count != shownCount_) {
        shownCount_ = count;
        const QString number = QString::number(count);
        countPill()->setText(embedded_ ? number + QStringLiteral(" 个")
                                       : number + QStringLiteral(" 个插件"));
    }
    const bool none = ids_.empty();
    // isHidden() reports the widget's own state whether or not its window is on screen, so the
    // test works before the page is shown. Equality here means the empty view is in the wrong
    // state.
    if (empty_->isHidden() == none) {
        empty_->setVisible(none);
        body_->setVisible(!none);
    }
}

// Makes slots_ hold exactly the given ids and reuses the slots that stay. Going from a, b to b, c
// destroys a's slot, keeps b's with its card and creates one for c.
void PluginCenterView::relist(std::vector<std::string> ids) {
    for (auto it = slots_.begin(); it != slots_.end();) {
        if (std::find(ids.begin(), ids.end(), it->first) == ids.end()) {
            // Erasing destroys the slot and, as its child, the card; erase() returns the next
            // position, so the loop goes on from there.
            it = slots_.erase(it);
        } else {
            ++it;
        }
    }
    // The grid takes its places again in the new order.
    while (std::unique_ptr<QLayoutItem> item{gridLayout_->takeAt(0)}) {
    }
    // Emptying the layout deleted only its items; the slot widgets still belong to slots_ and are
    // added again here.
    for (const auto& id : ids) {
        auto found = slots_.find(id);
        if (found == slots_.end()) {
            // The map owns the slot although grid_ is its parent; a widget deleted through the map
            // removes itself from the parent.
            auto slot = std::make_unique<PluginCardSlot>(
                id, [this](PluginCardSlot& place) { buildCard(place); }, grid_);
            found = slots_.emplace(id, std::move(slot)).first;
        }
        gridLayout_->addWidget(found->second.get());
        // The grid may already be on screen, where a new child would stay hidden.
        found->second->show();
    }
    // Set last, once each id has its slot; refresh() and buildAllCards() rely on that when they
    // call slots_.at().
    ids_ = std::move(ids);
}

void PluginCenterView::buildCard(PluginCardSlot& slot) {
    // A rule gone since it was listed yields no card.
    auto binding = model_.bindingForItem(slot.itemID());
    // The slot then goes on painting the resting background.
    if (!binding) return;
    // The slot is the card's parent, so the card dies with it when relist() drops the id.
    slot.setCard(new PluginToolCard(model_, std::move(*binding), &slot));
    ++cardsBuilt_;
}

}  // namespace nuvek
