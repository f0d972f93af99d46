#pragma once

#include <xcb/xcb.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/x11/XcbConnection.h"

namespace nuvek {

// Property changes of an X server's root window (the window manager's _NET_ACTIVE_WINDOW,
// _NET_CLIENT_LIST, ...) and the ends of processes it is asked to watch, reported on a thread of
// its own. The server is read through a connection of its own, so that no other connection's
// replies and events get mixed up with these.
class X11RootWatcher {
  public:
    using PropertyHandler = std::function<void(xcb_atom_t property)>;
    using ExitHandler = std::function<void(std::int32_t pid)>;

    // Nothing when the server cannot be reached. The handlers run on the watcher's thread, from
    // begin() until the watcher is destroyed.
    static std::unique_ptr<X11RootWatcher> start(const std::string& displayName,
                                                 PropertyHandler onProperty, ExitHandler onExit);
    X11RootWatcher(std::unique_ptr<XcbConnection> connection, PropertyHandler onProperty,
                   ExitHandler onExit, int wakeRead, int wakeWrite);
    // Stops the thread and waits for it; no handler runs afterwards.
    ~X11RootWatcher();
    X11RootWatcher(const X11RootWatcher&) = delete;
    X11RootWatcher& operator=(const X11RootWatcher&) = delete;

    // Starts the thread: from here on the handlers may run (and may call watchProcess()).
    void begin();
    // Reports the process's end once (at once when it has already ended). Thread-safe; a
    // process watched already is not watched twice.
    void watchProcess(std::int32_t pid);

  private:
    void run();
    void wake();
    void reportEndedProcesses(const std::map<int, std::int32_t>& ended);

    std::unique_ptr<XcbConnection> connection_;
    PropertyHandler onProperty_;
    ExitHandler onExit_;
    int wakeRead_;
    int wakeWrite_;
    std::atomic<bool> stopping_{false};
    std::mutex mutex_;                       // guards processes_
    std::map<std::int32_t, int> processes_;  // pid → its pidfd
    std::thread thread_;
};

}  // namespace nuvek
