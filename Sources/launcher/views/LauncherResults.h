#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

#include "launcher/LauncherApp.h"
#include "launcher/LauncherUtilityItem.h"
#include "launcher/views/LauncherAppStatus.h"
#include "launcher/views/LauncherKeyedViews.h"

class QScrollArea;
class QWidget;

namespace nuvek {

class AppModel;
class LauncherUtilityCard;

// What either face of the launcher shows for the model's current search, read once per refresh:
// nothing but the scanning notice while a scan runs, else the first `limit` matching
// applications and the calculation or web card; empty when there is neither.
struct LauncherResults {
    bool scanning = false;
    std::vector<LauncherApp> apps;
    std::optional<LauncherUtilityItem> utility;

    bool isEmpty() const { return !scanning && apps.empty() && !utility; }
    bool showsResults() const { return !scanning && !isEmpty(); }

    static LauncherResults read(const AppModel& model, std::size_t limit);
    // The first `limit` matching applications alone (what Return opens).
    static std::vector<LauncherApp> listed(const AppModel& model, std::size_t limit);
};

// Shows `item` in `card` (made in `parent` on first need), or hides the card when there is none.
void showUtilityCard(LauncherUtilityCard*& card, const std::optional<LauncherUtilityItem>& item,
                     bool compact, const std::function<void()>& action, QWidget* parent);

// The positions in `apps` of the first entry of each id, in order: the entries the keyed views
// show, one per application.
std::vector<std::size_t> firstOfEachID(const std::vector<LauncherApp>& apps);

// Hands each listed application's view its application and hot-key status, building views only
// for applications that appear. A repeated id is shown once, where it first appears, and the
// views after it still get their own applications.
template <class View, class Make>
const std::vector<View*>& showApps(LauncherKeyedViews<View>& views, const AppModel& model,
                                   const std::vector<LauncherApp>& apps, Make make) {
    const auto& shown = views.sync(apps, make);
    const std::vector<LauncherAppStatus> statuses = LauncherAppStatus::read(model, apps);
    const std::vector<std::size_t> served = firstOfEachID(apps);
    for (std::size_t i = 0; i < shown.size(); ++i)
        shown[i]->setState(apps[served[i]], statuses[served[i]]);
    return shown;
}

// A transparent, frameless vertical scroll area around `list`, whose views the owner places.
QScrollArea* makeResultsScrollArea(QWidget* list, QWidget* parent);

}  // namespace nuvek
