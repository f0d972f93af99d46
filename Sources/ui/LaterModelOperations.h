#pragma once

#include <cstddef>
#include <string>

#include "ui/ModelHeaders.h"

namespace nuvek::later {

// Model operations of the updater, the release notes and the launcher that the views call but
// that arrive with those parts of the program. Until an operation exists the view does the
// least that keeps it sound (a closed sheet stays closed, a count falls back to the catalogue).

template <class Model>
void checkForUpdatesIfNeeded(Model& model) {
    if constexpr (requires { model.checkForUpdatesIfNeeded(); }) model.checkForUpdatesIfNeeded();
}

template <class Model>
void showReleaseNoteIfNeeded(Model& model) {
    if constexpr (requires { model.showReleaseNoteIfNeeded(); }) model.showReleaseNoteIfNeeded();
}

template <class Model>
void markReleaseNoteSeen(Model& model) {
    if constexpr (requires { model.markReleaseNoteSeen(); }) {
        model.markReleaseNoteSeen();
    } else {
        if (model.pendingReleaseNote.get()) model.pendingReleaseNote = std::nullopt;
        model.isReleaseNotePresented = false;
    }
}

template <class Model>
void runPrimaryUpdateAction(Model& model) {
    if constexpr (requires { model.runPrimaryUpdateAction(); }) model.runPrimaryUpdateAction();
}

// The number of applications the launcher lists for its current search.
template <class Model>
std::size_t filteredLauncherAppCount(const Model& model) {
    if constexpr (requires { model.filteredLauncherApps().size(); }) {
        return model.filteredLauncherApps().size();
    } else if constexpr (requires { model.filteredLauncherApps.size(); }) {
        return model.filteredLauncherApps.size();
    } else {
        return model.launcherApps->size();
    }
}

}  // namespace nuvek::later
