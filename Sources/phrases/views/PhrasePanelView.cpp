/*
 * Lays out the phrases page and keeps its list in step with the model. A refresh works out the ids
 * to show, drops and creates rows, moves them into order, lets each row refresh itself and then
 * picks the list or the empty state. shownIDs_ and rows_ must be changed together: rows() relies
 * on each shown id having a row.
 */
#include "phrases/views/PhrasePanelView.h"

#include <QScrollArea>
#include <QShowEvent>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "phrases/views/EmptyPhraseView.h"
#include "phrases/views/PhraseCardRow.h"
#include "phrases/views/PhraseTableHeader.h"
#include "ui/ModelRefresh.h"

namespace nuvek {

PhrasePanelView::PhrasePanelView(AppModel& model, ModelRefresh& refresh, QWidget* parent)
    : PremiumPanel(17, 14, 8, parent), model_(model) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    header_ = new PhraseTableHeader(model, refresh, this);
    column->addWidget(header_);

    auto* body = new QWidget(this);
    stack_ = new QStackedLayout(body);
    empty_ = new EmptyPhraseView([this] { model_.addPhrase(); }, body);
    stack_->addWidget(empty_);
    scroll_ = new QScrollArea(body);
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll_->viewport()->setAutoFillBackground(false);
    list_ = new QWidget(scroll_);
    list_->setAutoFillBackground(false);
    listLayout_ = new QVBoxLayout(list_);
    listLayout_->setContentsMargins(12, 12, 12, 12);
    listLayout_->setSpacing(10);
    listLayout_->addStretch(1);
    scroll_->setWidget(list_);
    stack_->addWidget(scroll_);
    column->addWidget(body, 1);

    // The first fill is done here, as the watch below serves later changes; "this->" is needed
    // because the parameter hides the method's name.
    this->refresh();
    refresh.watch(this, [this] { this->refresh(); });
}

std::vector<PhraseCardRow*> PhrasePanelView::rows() const {
    std::vector<PhraseCardRow*> shown;
    for (const auto& id : shownIDs_) shown.push_back(rows_.at(id));
    return shown;
}

void PhrasePanelView::refresh() {
    const std::vector<PhraseItem>& phrases = *model_.phrases;
    std::vector<std::string> ids;
    for (const auto& phrase : phrases) {
        // Two phrases sharing an id (a hand-edited file) show once: the binding finds the first.
        if (std::find(ids.begin(), ids.end(), phrase.id) == ids.end()) ids.push_back(phrase.id);
    }
    // Edited texts leave the ids as they are, so typing skips the row work and goes straight to
    // the refreshes below.
    if (ids != shownIDs_) {
        for (auto it = rows_.begin(); it != rows_.end();) {
            if (std::find(ids.begin(), ids.end(), it->first) == ids.end()) {
                delete it->second;
                it = rows_.erase(it);
            } else {
                ++it;
            }
        }
        std::vector<std::string> shown;
        for (const auto& id : ids) {
            auto found = rows_.find(id);
            if (found == rows_.end()) {
                auto binding = model_.bindingForPhrase(id);
                // Such an id stays out of shownIDs_, so the lists differ again at the next refresh
                // and the binding is asked for once more.
                if (!binding) continue;
                found = rows_.emplace(id, new PhraseCardRow(model_, *binding, list_)).first;
            }
            shown.push_back(id);
        }
        // In the model's order, the stretch last.
        for (std::size_t i = 0; i < shown.size(); ++i) {
            PhraseCardRow* row = rows_.at(shown[i]);
            // After step i the places 0 to i are right. From a, b, c to c, a, b only c moves, from
            // 2 to 0, and a and b are then in place. A new row has index -1 and is inserted.
            if (listLayout_->indexOf(row) != static_cast<int>(i)) {
                listLayout_->removeWidget(row);
                listLayout_->insertWidget(static_cast<int>(i), row);
            }
        }
        shownIDs_ = std::move(shown);
    }
    for (auto& [id, row] : rows_) row->refresh();
    QWidget* current = phrases.empty() ? static_cast<QWidget*>(empty_) : scroll_;
    if (stack_->currentWidget() != current) stack_->setCurrentWidget(current);
}

void PhrasePanelView::showEvent(QShowEvent* event) {
    PremiumPanel::showEvent(event);
    // A spontaneous show comes from the window system, as when a minimised window is restored, and
    // not from a change of page.
    if (event->spontaneous()) return;
    model_.refreshAccessibilityStatus();
    model_.reloadPhraseExpander();
}

}  // namespace nuvek
