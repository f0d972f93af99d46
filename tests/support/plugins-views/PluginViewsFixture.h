#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

#include "support/ui/UiFixture.h"
#include "ui/ModelRefresh.h"

namespace nuvek::test {

// A model on virtual time with the views' refresh, and a window to show one view in: views
// refresh only while they are on screen.
class PluginViewsFixture : public UiFixture {
  protected:
    // Where the screenshots go: beside the test program, in the build folder.
    static QString shot(const char* name) {
        return QDir(QCoreApplication::applicationDirPath()).filePath(QString::fromLatin1(name));
    }

    AppModel& start(bool withEngine = false) {
        AppModel& made = makeModel(withEngine);
        refresh_ = std::make_unique<ModelRefresh>(made.objectWillChange);
        return made;
    }
    AppModel& startWithRules(const std::vector<ShortcutItem>& rules, bool withEngine = false) {
        AppModel& made = start(withEngine);
        made.items = rules;
        made.selectedID = std::nullopt;
        return made;
    }
    ModelRefresh& refresh() { return *refresh_; }

    // Builds the view with `make(parent)` in a shown window of the given size.
    template <class View, class Make>
    View& show(Make make, QSize size = {900, 700}) {
        window_ = std::make_unique<QWidget>();
        window_->resize(size);
        auto* layout = new QVBoxLayout(window_.get());
        View* view = make(window_.get());
        layout->addWidget(view);
        window_->show();
        flush();
        return *view;
    }
    // Lets the model's change reach the views.
    void settle() {
        flush();
        refresh_->refreshNow();
        flush();
    }

    std::unique_ptr<ModelRefresh> refresh_;
    std::unique_ptr<QWidget> window_;
};

// A script plug-in rule.
inline ShortcutItem pluginRule(std::string id, std::string name, std::string target,
                               std::string scope = "插件", bool enabled = true) {
    ShortcutItem rule = makeRule(std::move(name), "P", {"control", "option"},
                                 ShortcutAction::runShell, std::move(target), "说明");
    rule.id = std::move(id);
    rule.scope = std::move(scope);
    rule.enabled = enabled;
    return rule;
}

}  // namespace nuvek::test
