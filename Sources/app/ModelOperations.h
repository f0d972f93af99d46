#pragma once

#include <string>

#include "app/OpenPanelDialog.h"
#include "platform/NotificationCenter.h"
#include "shell/NotificationNames.h"
#include "ui/ModelHeaders.h"

namespace nuvek::model_operations {

// The model operations the shell calls that other subsystems provide. Where a subsystem has not
// brought its operation yet, the shell does the part it relies on itself (the window and
// navigation effects), so that menus and notifications already work end to end.

template <class Model>
void start(Model& model) {
    if constexpr (requires { model.start(); }) model.start();
}

template <class Model>
void shutdown(Model& model) {
    if constexpr (requires { model.shutdown(); }) model.shutdown();
}

template <class Model>
void cancelRecordingIfNeeded(Model& model) {
    if constexpr (requires { model.cancelRecordingIfNeeded(); }) model.cancelRecordingIfNeeded();
}

template <class Model>
void ensureLauncherAppsReady(Model& model) {
    if constexpr (requires { model.ensureLauncherAppsReady(); }) model.ensureLauncherAppsReady();
}

template <class Model>
void checkForUpdates(Model& model) {
    if constexpr (requires { model.checkForUpdates(); }) model.checkForUpdates();
}

// Clears the search, then toggles the launcher through the handler, or asks for it by the local
// notification when no handler is installed.
template <class Model>
void showLauncher(Model& model, NotificationCenter& localCenter) {
    if constexpr (requires { model.showLauncher(); }) {
        model.showLauncher();
    } else {
        model.launcherQuery = std::string();
        if (model.showLauncherHandler) {
            model.showLauncherHandler();
        } else {
            localCenter.post(std::string(NotificationNames::showLauncher));
        }
    }
}

template <class Model>
void showPhraseWindow(Model& model) {
    if constexpr (requires { model.showPhraseWindow(); }) {
        model.showPhraseWindow();
    } else {
        model.selectedModuleName = std::string("快捷短语");
        if (model.showWindowHandler) model.showWindowHandler();
    }
}

template <class Model>
void showSleepPanel(Model& model) {
    if constexpr (requires { model.showSleepPanel(); }) {
        model.showSleepPanel();
    } else {
        model.selectedModuleName = std::string("插件中心");
        if (model.presentWindowHandler) model.presentWindowHandler();
        model.sleepPanelRequestID = model.sleepPanelRequestID.get() + 1;
        model.statusMessage = std::string("已打开睡眠面板。");
    }
}

// Gives the model the file chooser for its open panel.
template <class Model>
void installOpenPanel(Model& model) {
    if constexpr (requires { model.openPanelHandler; }) {
        model.openPanelHandler = [](const auto& request, auto completion) {
            OpenPanelDialog::begin(OpenPanelDialog::optionsOf(request), std::move(completion));
        };
    }
}

template <class Model>
bool mouseVolumePluginEnabled(const Model& model) {
    if constexpr (requires { bool(model.mouseVolumePluginEnabled()); }) {
        return model.mouseVolumePluginEnabled();
    } else if constexpr (requires { bool(model.mouseVolumePluginEnabled.get()); }) {
        return model.mouseVolumePluginEnabled.get();
    } else if constexpr (requires { bool(model.scrollSettings->mouseVolumeEnabled); }) {
        return model.scrollSettings->mouseVolumeEnabled;
    } else {
        return false;
    }
}

}  // namespace nuvek::model_operations
