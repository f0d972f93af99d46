#include "launcher/views/LauncherResults.h"

#include <QScrollArea>
#include <QScrollBar>

#include <string_view>
#include <unordered_set>

#include "AppModel.h"
#include "launcher/views/LauncherUtilityCard.h"

namespace nuvek {

std::vector<LauncherApp> LauncherResults::listed(const AppModel& model, std::size_t limit) {
    return model.filteredLauncherApps(limit);
}

LauncherResults LauncherResults::read(const AppModel& model, std::size_t limit) {
    LauncherResults results;
    results.scanning = model.isLauncherScanning.get();
    if (results.scanning) return results;
    results.apps = listed(model, limit);
    // A listed application is a match, so only the calculation can join it: asking the model
    // would filter the whole catalogue a second time to learn what the list already says.
    results.utility =
        results.apps.empty() ? model.launcherUtilityItem() : model.launcherCalculatorItem();
    return results;
}

std::vector<std::size_t> firstOfEachID(const std::vector<LauncherApp>& apps) {
    std::vector<std::size_t> positions;
    positions.reserve(apps.size());
    std::unordered_set<std::string_view> seen;
    seen.reserve(apps.size());
    for (std::size_t i = 0; i < apps.size(); ++i) {
        if (seen.insert(apps[i].id).second) positions.push_back(i);
    }
    return positions;
}

void showUtilityCard(LauncherUtilityCard*& card, const std::optional<LauncherUtilityItem>& item,
                     bool compact, const std::function<void()>& action, QWidget* parent) {
    if (!item) {
        if (card) card->hide();
        return;
    }
    if (!card) card = new LauncherUtilityCard(*item, compact, action, parent);
    card->setItem(*item);
    card->show();
}

QScrollArea* makeResultsScrollArea(QWidget* list, QWidget* parent) {
    auto* area = new QScrollArea(parent);
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // A slim handle on a clear track, as on the Mac, instead of the style's bevelled bar: it is
    // repainted with every keystroke, and the style's gradients over its whole length cost
    // more than the cards' text.
    area->verticalScrollBar()->setStyleSheet(QStringLiteral(
        "QScrollBar:vertical { background: transparent; width: 10px; margin: 2px 2px 2px 0; }"
        "QScrollBar::handle:vertical { background: rgba(0, 0, 0, 56); border-radius: 3px;"
        " min-height: 28px; margin: 0 1px; }"
        "QScrollBar::handle:vertical:hover { background: rgba(0, 0, 0, 96); }"
        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
        "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }"));
    area->setWidget(list);
    // After setWidget, which turns the widget's own background on: the panel behind shows.
    area->viewport()->setAutoFillBackground(false);
    list->setAutoFillBackground(false);
    return area;
}

}  // namespace nuvek
