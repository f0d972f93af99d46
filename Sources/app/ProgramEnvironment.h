#pragma once

#include <QDBusConnection>

#include <memory>
#include <string>

#include "AppModelEnvironment.h"
#include "app/AppDelegate.h"
#include "platform/Paths.h"
#include "shell/LaunchOptions.h"

namespace nuvek {

class AppModel;
class DBusNotificationCenter;
class QtDescriptorWatch;
class X11HotKeyCenter;

// Everything the running program hands the model and the delegate: the real facilities where
// Linux has them (files, user defaults, child processes, the clipboard, screens, the session
// bus, the Qt event loop, on X11 the keyboard, other applications and their windows) and the
// simulated desktop where it has none (the keyboard and windows off X11). Built once, after the
// application object.
struct ProgramEnvironment {
    // `sessionBus` is the program's one connection to the session bus, connected or not.
    static ProgramEnvironment make(const Paths& paths, double launchUptime,
                                   const LaunchOptions& options, const QDBusConnection& sessionBus);

    AppModelEnvironment model;
    AppDelegate::Services delegate;
    std::shared_ptr<DBusNotificationCenter> sessionBus;

    // The keyboard's desktop: X11 (global grabs, XInput 2 listening, XTest keys) when $DISPLAY
    // names a reachable X server and Qt shows windows there, else the simulated one.
    // NUVEK_DESKTOP=sim or =x11 forces the choice (tests and benchmarks).
    enum class Desktop { simulated, x11 };
    Desktop desktop = Desktop::simulated;
    std::string desktopReason;  // why, for the events log
    std::shared_ptr<X11HotKeyCenter> x11HotKeys;
    std::shared_ptr<QtDescriptorWatch> x11HotKeyEvents;
    // Once the model runs (and the events log is configured): logs the choice, says in the status
    // line when the shortcuts work on the simulated desktop only, and lets a grab lost to a
    // keymap change re-register the rules, so that it falls back with its failure text.
    void announceDesktop(AppModel& running) const;
};

}  // namespace nuvek
