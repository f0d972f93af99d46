#include "launcher/views/LauncherResults.h"

#include <QScrollArea>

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
    results.utility = model.launcherUtilityItem();
    return results;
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
    area->setWidget(list);
    // After setWidget, which turns the widget's own background on: the panel behind shows.
    area->viewport()->setAutoFillBackground(false);
    list->setAutoFillBackground(false);
    return area;
}

}  // namespace nuvek
