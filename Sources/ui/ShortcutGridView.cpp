/*
 * Shows the page of the model's selected module and rebuilds it when the selection changes. The
 * constructor creates the footer once and shows the first module; after that refresh() compares
 * the model's selection with module_ and calls showModule() when they differ. showModule() deletes
 * the old header and page and inserts the new ones above the footer, which stays and is merely
 * shown or hidden.
 */
#include "ui/ShortcutGridView.h"

#include <QVBoxLayout>

#include "ui/GridHeaderView.h"
#include "ui/HostedViews.h"
#include "ui/ModelRefresh.h"
#include "ui/ModulePlaceholder.h"
#include "ui/ModuleVocabulary.h"
#include "ui/ShortcutTableView.h"
#include "ui/StatusFooterView.h"

namespace nuvek {

ShortcutGridView::ShortcutGridView(AppModel& model, ModelRefresh& refresh, QWidget* parent)
    : QWidget(parent), model_(model), refresh_(refresh) {
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(18, 16, 18, 16);
    column_->setSpacing(14);
    footer_ = new StatusFooterView(model, refresh, this);
    column_->addWidget(footer_);
    showModule(model.selectedModuleName);
    refresh.watch(this, [this] { this->refresh(); });
}

bool ShortcutGridView::pageStandsAlone(const std::string& module) {
    return module == ModuleNames::phrases || module == ModuleNames::about ||
           module == ModuleNames::systemStatus || module == ModuleNames::scriptPlugins;
}

void ShortcutGridView::refresh() {
    // The comparison keeps the page, and whatever state it holds, through refreshes that do not
    // change the module.
    if (model_.selectedModuleName.get() != module_) showModule(model_.selectedModuleName);
}

void ShortcutGridView::showModule(const std::string& module) {
    module_ = module;
    delete header_;
    header_ = nullptr;
    delete page_;
    page_ = nullptr;
    const bool alone = pageStandsAlone(module);
    if (!alone) {
        header_ = new GridHeaderView(model_, refresh_, module, this);
        column_->insertWidget(0, header_);
    }
    const bool table = module != ModuleNames::pluginCenter && module != ModuleNames::systemStatus &&
                       module != ModuleNames::launcher && module != ModuleNames::about &&
                       module != ModuleNames::phrases && module != ModuleNames::scriptPlugins;
    if (table) {
        page_ = new ShortcutTableView(model_, refresh_, module, this);
    } else {
        page_ = HostedViews::modulePage(module, model_, refresh_, this);
        if (!page_) page_ = new ModulePlaceholder(module, this);
    }
    // The footer is already in the column: a header takes index 0 and the page 1, while a page
    // that stands alone takes 0.
    column_->insertWidget(alone ? 0 : 1, page_, 1);
    footer_->setVisible(!alone);
}

}  // namespace nuvek
