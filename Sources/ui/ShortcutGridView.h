#pragma once

#include <QWidget>

#include <string>

#include "AppModel.h"

class QVBoxLayout;

namespace nuvek {

class GridHeaderView;
class ModelRefresh;
class StatusFooterView;

// The area below the navigation: the selected module's page, with the header card above it and
// the status card below it for every module except the phrases, about and system-status pages.
// A change of module replaces the page (and the header) whole.
class ShortcutGridView final : public QWidget {
    Q_OBJECT

  public:
    ShortcutGridView(AppModel& model, ModelRefresh& refresh, QWidget* parent = nullptr);

    // Whether a module's page stands alone, without header and footer.
    static bool pageStandsAlone(const std::string& module);

    const std::string& module() const { return module_; }
    QWidget* page() const { return page_; }
    GridHeaderView* header() const { return header_; }
    StatusFooterView* footer() const { return footer_; }

  private:
    void refresh();
    void showModule(const std::string& module);

    AppModel& model_;
    ModelRefresh& refresh_;
    QVBoxLayout* column_;
    std::string module_;
    QWidget* page_ = nullptr;
    GridHeaderView* header_ = nullptr;
    StatusFooterView* footer_;
};

}  // namespace nuvek
