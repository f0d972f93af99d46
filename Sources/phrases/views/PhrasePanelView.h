#pragma once

#include <map>
#include <string>
#include <vector>

#include "AppModel.h"
#include "ui/PremiumPanel.h"

class QScrollArea;
class QStackedLayout;
class QVBoxLayout;

namespace nuvek {

class EmptyPhraseView;
class ModelRefresh;
class PhraseCardRow;
class PhraseTableHeader;

// The "快捷短语" page: the table head, then one editable row per phrase in a scroll view, or
// the empty state when there is none. Rows are kept by phrase id: a refresh adds and removes
// rows and puts them in the model's order, and never rebuilds a row the user is typing in.
class PhrasePanelView final : public PremiumPanel {
    Q_OBJECT

  public:
    PhrasePanelView(AppModel& model, ModelRefresh& refresh, QWidget* parent = nullptr);

    PhraseTableHeader* header() const { return header_; }
    EmptyPhraseView* emptyView() const { return empty_; }
    QScrollArea* scrollArea() const { return scroll_; }
    // The rows shown, in order.
    std::vector<PhraseCardRow*> rows() const;

  protected:
    // Each time the page is shown: the permission flag is read again and the expander reloaded.
    void showEvent(QShowEvent* event) override;

  private:
    void refresh();

    AppModel& model_;
    PhraseTableHeader* header_;
    QStackedLayout* stack_;
    EmptyPhraseView* empty_;
    QScrollArea* scroll_;
    QWidget* list_;
    QVBoxLayout* listLayout_;
    std::map<std::string, PhraseCardRow*> rows_;
    std::vector<std::string> shownIDs_;
};

}  // namespace nuvek
