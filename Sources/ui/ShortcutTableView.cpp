/*
 * Shows one module's rules as a scrolling list on a painted card and creates row widgets only for
 * the part near the view. A refresh filters the model's rules into parallel lists of ids, model
 * positions and row pointers, reuses the rows whose ids remain, and hands each built row its
 * current rule. Scrolling, resizing and a call posted by the first paint then fill in missing
 * rows. The parallel lists must keep the same length and order, since a row's index gives both its
 * rule and its vertical position.
 */
#include "ui/ShortcutTableView.h"

#include <QEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "ui/ContinuousShape.h"
#include "ui/LowPriorityCall.h"
#include "ui/ModelRefresh.h"
#include "ui/RasterBands.h"
#include "ui/ShortcutRow.h"
#include "ui/ShortcutTableHeaderRow.h"
#include "ui/ShortcutTableText.h"
#include "ui/Theme.h"

namespace nuvek {

namespace {

constexpr double cardRadius = 17;

}  // namespace

ShortcutTableView::ShortcutTableView(AppModel& model, ModelRefresh& refresh, std::string module,
                                     QWidget* parent)
    : QWidget(parent), ShadowCaster(this), model_(model), module_(std::move(module)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* column = new QVBoxLayout(this);
    // Inside the card's outline.
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(0);
    // The layout's margin of 1 puts the header inside the outline, so its corner radius is 1
    // smaller to run parallel to the card's.
    header_ = new ShortcutTableHeaderRow(cardRadius - 1, this);
    column->addWidget(header_);
    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // placeRows sizes the content itself from the number of listed ids, including those whose row
    // is not built yet, so the scroll area must not resize it.
    scroll_->setWidgetResizable(false);
    scroll_->viewport()->setAutoFillBackground(false);
    // No style sheet on the area itself: it would reach the rows' fields.
    scroll_->setAutoFillBackground(false);
    // A slim scroller in the theme's grey, without arrows.
    scroll_->verticalScrollBar()->setStyleSheet(QStringLiteral(
        "QScrollBar:vertical { width: 9px; background: transparent; margin: 2px 2px 2px 0; }"
        "QScrollBar::handle:vertical { background: rgba(0, 0, 0, 0.22); border-radius: 3px;"
        " min-height: 28px; }"
        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
        "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }"));
    content_ = new QWidget();
    content_->setAutoFillBackground(false);
    // The content is created without a parent; the scroll area takes ownership of it here.
    scroll_->setWidget(content_);
    column->addWidget(scroll_, 1);
    // The viewport's own resize is what matters, because its width also changes when the scroll
    // bar appears or goes.
    scroll_->viewport()->installEventFilter(this);
    connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        screenAhead_ = true;
        buildVisibleRows();
    });
    // The constructor's parameter hides the method of the same name, hence this->. The table is
    // filled once here, and the watch repeats it later.
    this->refresh();
    refresh.watch(this, [this] { this->refresh(); });
}

ShortcutTableView::~ShortcutTableView() = default;

std::optional<ShadowSpec> ShortcutTableView::shadow() const {
    return ShadowSpec{QRectF(rect()), cardRadius, false, Theme::softShadow(), 16, {0, 9}};
}

// Returns null both for an id that is not listed and for one whose row has not been built. For a
// repeated id it looks only at the first listing.
ShortcutRow* ShortcutTableView::row(const std::string& id) const {
    for (std::size_t i = 0; i < ids_.size(); ++i) {
        if (ids_[i] == id) return rows_[i];
    }
    return nullptr;
}

// For the ids a, b, a the positions become 0, 1, 0. The comparison covers length as well as
// content, so a rule added or removed at the end is noticed too.
void ShortcutTableView::indexIDs(const std::vector<ShortcutItem>& items) {
    const bool same =
        std::equal(items.begin(), items.end(), knownIDs_.begin(), knownIDs_.end(),
                   [](const ShortcutItem& item, const std::string& id) { return item.id == id; });
    if (same) return;
    knownIDs_.clear();
    firstWithID_.clear();
    knownIDs_.reserve(items.size());
    firstWithID_.reserve(items.size());
    // The keys are views into the items' own id strings, which is fine because the map does not
    // outlive this call.
    std::unordered_map<std::string_view, std::size_t> first;
    first.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        knownIDs_.push_back(items[i].id);
        // emplace leaves an existing entry alone and returns it, so a repeated id yields the
        // position stored at its first appearance.
        firstWithID_.push_back(first.emplace(items[i].id, i).first->second);
    }
}

// Brings the table in line with the model: works out which rules are listed, rearranges rows if
// the list of ids changed, updates every built row, then builds those missing from view. Rows are
// matched by id, so a moved rule takes its widget along.
void ShortcutTableView::refresh() {
    // One pass over the rules: this module's, in stored order, each as the position of the first
    // rule with its id (a repeated id shows its first rule).
    const std::vector<ShortcutItem>& items = model_.items.get();
    indexIDs(items);
    std::vector<std::size_t> indices;
    indices.reserve(ids_.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (shortcutModule(items[i]) == module_) indices.push_back(firstWithID_[i]);
    }
    const bool sameIDs = std::equal(
        indices.begin(), indices.end(), ids_.begin(), ids_.end(),
        [&items](std::size_t index, const std::string& id) { return items[index].id == id; });
    if (!sameIDs) {
        std::vector<std::string> ids;
        ids.reserve(indices.size());
        for (const std::size_t index : indices) ids.push_back(items[index].id);
        // Keep every built row whose id is still listed; drop the others.
        std::unordered_multimap<std::string, ShortcutRow*> kept;
        // An id can be listed more than once, each time with its own widget, so the map must hold
        // several rows per id. Each match below is taken out, and no widget lands in two places.
        for (std::size_t i = 0; i < ids_.size(); ++i) {
            if (rows_[i]) kept.emplace(ids_[i], rows_[i]);
        }
        std::vector<ShortcutRow*> rows(ids.size(), nullptr);
        for (std::size_t i = 0; i < ids.size(); ++i) {
            if (const auto found = kept.find(ids[i]); found != kept.end()) {
                rows[i] = found->second;
                kept.erase(found);
            }
        }
        // What is left has no listing any more. Deleting a row also removes it from the content
        // widget.
        for (auto& [id, row] : kept) delete row;
        ids_ = std::move(ids);
        rows_ = std::move(rows);
        itemIndex_ = std::move(indices);
        placeRows();
    } else {
        // The same ids can still sit at new positions in the model, for example after another
        // module's rule was inserted before them, so the positions are replaced even when no row
        // moves.
        itemIndex_ = std::move(indices);
    }
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        if (rows_[i]) applyState(*rows_[i], i);
    }
    buildVisibleRows();
}

// Relies on itemIndex_ matching the model's current list; at() throws if a position lies beyond
// its end. Selection is compared by id, so rows with a repeated id show as selected together.
void ShortcutTableView::applyState(ShortcutRow& row, std::size_t index) const {
    const ShortcutItem& item = model_.items->at(itemIndex_[index]);
    const bool selected = model_.selectedID->has_value() && *model_.selectedID.get() == item.id;
    row.setState(item, selected, model_.isRecording(item.id));
}

void ShortcutTableView::placeRows() {
    const int width = scroll_->viewport()->width();
    // The height counts unbuilt rows too, so the scroll range is right from the start: 10 ids give
    // 620.
    content_->resize(width, int(ids_.size()) * ShortcutRow::rowHeight);
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        if (rows_[i]) {
            rows_[i]->setGeometry(0, int(i) * ShortcutRow::rowHeight, width,
                                  ShortcutRow::rowHeight);
        }
    }
}

void ShortcutTableView::buildVisibleRows() {
    // One screen ahead, so that a short scroll finds its rows ready. Until a scroll, or the call
    // the first paint leaves behind its frame, that screen waits: it would only hold up the
    // window's first frame.
    buildRows(screenAhead_ ? 2 : 1);
}

void ShortcutTableView::buildRows(int screens) {
    if (ids_.empty()) return;
    const int top = scroll_->verticalScrollBar()->value();
    // A viewport lower than one row, such as one not laid out yet, counts as one row high, so
    // something is still built.
    const int bottom =
        top + screens * std::max(scroll_->viewport()->height(), ShortcutRow::rowHeight);
    const std::size_t first = std::size_t(std::max(0, top / ShortcutRow::rowHeight));
    // The end is exclusive and takes in a row that is only partly visible. With top 130, a view
    // 300 high and one screen, bottom is 430, first is 2 and last is 7, so rows 2 to 6 are built.
    const std::size_t last =
        std::min(ids_.size(), std::size_t(bottom / ShortcutRow::rowHeight + 1));
    const int width = scroll_->viewport()->width();
    for (std::size_t i = first; i < last; ++i) {
        if (rows_[i]) continue;
        auto* row = new ShortcutRow(model_, ids_[i], content_);
        ++rowsBuilt_;
        row->setGeometry(0, int(i) * ShortcutRow::rowHeight, width, ShortcutRow::rowHeight);
        applyState(*row, i);
        // A child added to a parent that is already visible stays hidden until it is shown
        // explicitly.
        row->show();
        rows_[i] = row;
    }
}

bool ShortcutTableView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == scroll_->viewport() && event->type() == QEvent::Resize) {
        // The card's rounded bottom corners clip the rows.
        QWidget* viewport = scroll_->viewport();
        const double radius = cardRadius - 1;
        // The rectangle starts two radii above the viewport, which keeps its rounded top corners
        // out of sight and leaves the edge below the header straight.
        const QRectF card(0, -2 * radius, viewport->width(), viewport->height() + 2 * radius);
        viewport->setMask(QRegion(continuousRoundedRect(card, radius).toFillPolygon().toPolygon()));
        // Existing rows take the new width first; a taller view may then need more rows.
        placeRows();
        buildVisibleRows();
    }
    return QWidget::eventFilter(watched, event);
}

void ShortcutTableView::paintEvent(QPaintEvent*) {
    // The exchange lets only the first paint post the call; later paints find the flag already
    // set.
    if (!std::exchange(screenAheadPosted_, true)) {
        // Behind this frame and whatever waits for its end (the first frame's own follow-ups):
        // until then a refresh or a resize builds only the rows in view.
        postLowPriorityCall(*this, [this] {
            screenAhead_ = true;
            buildVisibleRows();
        });
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card(rect());
    QLinearGradient fill(card.topLeft(), card.bottomRight());
    fill.setColorAt(0, Theme::opacity(Theme::surface(), 0.98));
    fill.setColorAt(1, Theme::white(0.76));
    // Half a unit inwards, the line of width 1 lies wholly inside the card instead of being cut in
    // half at the widget's edge.
    const QRectF outline = card.adjusted(0.5, 0.5, -0.5, -0.5);
    const QPen line(Theme::glassLine(), 1);
    // Fill and outline are drawn band by band, each from a path made for that band's rows, while
    // the gradient spans the whole card and so runs on unbroken from one band to the next.
    paintInBands(painter, card, [&](const QRectF& band) {
        painter.fillPath(continuousRoundedRectRows(card, cardRadius, band), fill);
        painter.strokePath(continuousRoundedOutlineRows(outline, cardRadius, band), line);
    });
}

}  // namespace nuvek
