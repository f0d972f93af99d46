#pragma once

#include <QPointer>

#include <cstddef>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "launcher/LauncherApp.h"

namespace nuvek {

// The cards or rows of a result list, kept by `LauncherApp.id` across refreshes: a view whose
// application stays is handed the new state, never rebuilt. A view whose application left serves
// the next application that appears, staying on screen (hiding and showing again would cost a
// keystroke more than the rest of its refresh); one left over is parked outside its list, where
// its parent clips it away, and kept for later: hiding it and showing it again, with every
// label, pill and icon inside, cost the keystroke that empties the query more than painting
// the whole page. Views take no focus, so a parked one is never reached. A parked view keeps
// the application it showed, and that application, typed back into view, gets it again as it
// was: deleting what was typed changes no view. So
// typing, which swaps much of the list at every key, builds views only while the list grows past
// its largest size so far. A second entry with an id already listed is skipped (an id names one
// application).
template <class View>
class LauncherKeyedViews {
  public:
    // The views for `apps`, in order; `make(app)` builds one when no spare view is left.
    template <class Make>
    const std::vector<View*>& sync(const std::vector<LauncherApp>& apps, Make make) {
        std::unordered_set<std::string> listed;
        listed.reserve(apps.size());
        for (const LauncherApp& app : apps) listed.insert(app.id);
        std::vector<std::pair<std::string, View*>> leaving;
        for (auto it = byID_.begin(); it != byID_.end();) {
            if (listed.contains(it->first) && !it->second.isNull()) {
                ++it;
                continue;
            }
            if (View* gone = it->second.data()) leaving.emplace_back(it->first, gone);
            it = byID_.erase(it);
        }
        listed.clear();
        ordered_.clear();
        for (const LauncherApp& app : apps) {
            if (!listed.insert(app.id).second) continue;
            auto found = byID_.find(app.id);
            if (found == byID_.end()) {
                found = byID_.emplace(app.id, QPointer<View>(next(leaving, app, make))).first;
            }
            ordered_.push_back(found->second.data());
        }
        for (auto& [id, gone] : leaving) {
            park(*gone);
            parked_.insert_or_assign(std::move(id), QPointer<View>(gone));
        }
        return ordered_;
    }

    const std::vector<View*>& views() const { return ordered_; }
    View* find(const std::string& id) const {
        const auto found = byID_.find(id);
        return found == byID_.end() ? nullptr : found->second.data();
    }
    // How many views were built since this list was created.
    std::size_t built() const { return built_; }

  private:
    // Left of its list and beyond it: no part of the view lies inside its parent.
    static void park(View& view) { view.move(-view.width() - parkedMargin, 0); }

    // The view parked while it showed this application (it comes back as it was), else a view
    // that left, else any parked one, else a new one.
    template <class Make>
    View* next(std::vector<std::pair<std::string, View*>>& leaving, const LauncherApp& app,
               Make& make) {
        if (View* same = unpark(parked_.find(app.id))) return same;
        if (!leaving.empty()) {
            View* view = leaving.back().second;
            leaving.pop_back();
            // Under the pointer it comes back as a hidden one would: without the pointer's
            // hover, which the pointer gives it again if it still rests there.
            if (view->underMouse()) {
                view->hide();
                view->show();
            }
            return view;
        }
        while (!parked_.empty()) {
            if (View* any = unpark(parked_.begin())) return any;
        }
        ++built_;
        return make(app);
    }

    View* unpark(typename std::unordered_map<std::string, QPointer<View>>::iterator at) {
        if (at == parked_.end()) return nullptr;
        View* view = at->second.data();
        parked_.erase(at);
        if (view && view->isHidden()) view->show();
        return view;
    }

    std::unordered_map<std::string, QPointer<View>> byID_;
    std::vector<View*> ordered_;
    static constexpr int parkedMargin = 1000;

    // Parked views by the application they showed last, waiting for it or another.
    std::unordered_map<std::string, QPointer<View>> parked_;
    std::size_t built_ = 0;
};

}  // namespace nuvek
