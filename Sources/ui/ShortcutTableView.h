#pragma once

#include <QWidget>

#include <cstddef>
#include <string>
#include <vector>

#include "AppModel.h"
#include "ui/PremiumPanel.h"

class QScrollArea;

namespace nuvek {

class ModelRefresh;
class ShortcutRow;
class ShortcutTableHeaderRow;

// The rules of one module as an editable table on a glass card. Rows are built lazily, only as
// they scroll into view, and are kept by rule id: a refresh hands each built row the rule's
// current value (the row updates only what changed) and never rebuilds a row whose rule is still
// listed, so a field being typed in stays as it is.
class ShortcutTableView final : public QWidget, public ShadowCaster {
    Q_OBJECT

  public:
    ShortcutTableView(AppModel& model, ModelRefresh& refresh, std::string module,
                      QWidget* parent = nullptr);
    ~ShortcutTableView() override;

    const std::string& module() const { return module_; }
    // The ids listed, in order.
    const std::vector<std::string>& listedIDs() const { return ids_; }
    // The row of a listed id when it has been built.
    ShortcutRow* row(const std::string& id) const;
    // How many row widgets this table has built since it was created.
    std::size_t rowsBuilt() const { return rowsBuilt_; }
    QScrollArea* scrollArea() const { return scroll_; }
    // Builds the rows in view now (a refresh or a scroll does it too).
    void refresh();

    std::optional<ShadowSpec> shadow() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // Keeps firstWithID_ up to date. Ids change seldom (a rule added, removed or moved), so they
    // are compared with those of the last refresh and indexed again only when they differ.
    void indexIDs(const std::vector<ShortcutItem>& items);
    void buildVisibleRows();
    // Builds the missing rows from the top of the view down `screens` view heights.
    void buildRows(int screens);
    void placeRows();
    void applyState(ShortcutRow& row, std::size_t index) const;

    AppModel& model_;
    std::string module_;
    ShortcutTableHeaderRow* header_;
    QScrollArea* scroll_;
    QWidget* content_;
    std::vector<std::string> knownIDs_;     // every rule's id, as of the last refresh
    std::vector<std::size_t> firstWithID_;  // per rule: the position of the first with its id
    std::vector<std::string> ids_;
    std::vector<std::size_t> itemIndex_;  // position in the model's list, per listed id
    std::vector<ShortcutRow*> rows_;      // per listed id; null until built
    std::size_t rowsBuilt_ = 0;
    bool screenAhead_ = false;  // builds a screen below the view too
    bool screenAheadPosted_ = false;
};

}  // namespace nuvek
