#pragma once

#include <memory>

#include "AppModelEnvironment.h"
#include "app/AppDelegate.h"
#include "platform/Paths.h"
#include "shell/LaunchOptions.h"

namespace nuvek {

class DBusNotificationCenter;

// Everything the running program hands the model and the delegate: the real facilities where
// Linux has them (files, user defaults, child processes, the clipboard, screens, the session
// bus, the Qt event loop) and the simulated desktop where it has none (global hot keys, event
// taps, Accessibility, other applications' windows). Built once, after the application object.
struct ProgramEnvironment {
    static ProgramEnvironment make(const Paths& paths, double launchUptime,
                                   const LaunchOptions& options);

    AppModelEnvironment model;
    AppDelegate::Services delegate;
    std::shared_ptr<DBusNotificationCenter> sessionBus;
};

}  // namespace nuvek
