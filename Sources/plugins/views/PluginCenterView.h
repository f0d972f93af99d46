#pragma once

#include <QWidget>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace nuvek {

class AdaptiveGridLayout;
class AppModel;
class EmptyPluginView;
class ModelRefresh;
class PluginCardSlot;
class PluginListHeader;
class PluginToolCard;
class StatusPill;
class ToolbarIconButton;

// The script plug-ins: the rules the model counts as plug-ins, one editable card each, in the
// rule file's order, or the empty state. Embedded (in the plug-in centre page) the page scrolls
// the cards; the full page has its own header and scroll view. Cards are built as they come
// into view and kept by rule id: a refresh hands each built card its rule again and never
// rebuilds one, so a field being typed in stays as it is.
class PluginCenterView final : public QWidget {
    Q_OBJECT

  public:
    PluginCenterView(AppModel& model, ModelRefresh& refresh, bool embedded = false,
                     QWidget* parent = nullptr);
    ~PluginCenterView() override;

    bool isEmbedded() const { return embedded_; }
    // The full page's header; none when embedded.
    QWidget* pageHeader() const { return pageHeader_; }
    // "N 个插件" in the full page, "N 个" embedded.
    StatusPill* countPill() const;
    PluginListHeader* listHeader() const { return listHeader_; }
    // The add and open-folder buttons: the page header's, or the list header's when embedded.
    ToolbarIconButton* addButton() const;
    ToolbarIconButton* folderButton() const;
    EmptyPluginView* emptyView() const { return empty_; }
    // The cards' own scroll view; none when embedded.
    QWidget* scrollArea() const { return scroll_; }
    QWidget* grid() const { return grid_; }

    // The rule ids listed, in order.
    const std::vector<std::string>& listedIDs() const { return ids_; }
    // The card of a listed id once it has been built.
    PluginToolCard* card(const std::string& id) const;
    // How many cards this list has built since it was created.
    std::size_t cardsBuilt() const { return cardsBuilt_; }
    // Builds every listed card now (screenshots; the list builds them as they come into view).
    void buildAllCards();

    void refresh();

  private:
    QWidget* makePageHeader();
    void relist(std::vector<std::string> ids);
    void buildCard(PluginCardSlot& slot);

    AppModel& model_;
    bool embedded_;
    QWidget* pageHeader_ = nullptr;
    StatusPill* pageCount_ = nullptr;
    ToolbarIconButton* pageAdd_ = nullptr;
    ToolbarIconButton* pageFolder_ = nullptr;
    PluginListHeader* listHeader_;
    EmptyPluginView* empty_;
    QWidget* scroll_ = nullptr;
    // The cards' part of the list, shown while there are plug-ins.
    QWidget* body_ = nullptr;
    QWidget* grid_;
    AdaptiveGridLayout* gridLayout_;
    std::vector<std::string> ids_;
    std::map<std::string, std::unique_ptr<PluginCardSlot>> slots_;
    std::size_t cardsBuilt_ = 0;
    std::size_t shownCount_ = static_cast<std::size_t>(-1);
};

}  // namespace nuvek
