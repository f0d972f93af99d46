#include "platform/x11/X11RootWatcher.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <array>
#include <vector>

namespace nuvek {

std::unique_ptr<X11RootWatcher> X11RootWatcher::start(const std::string& displayName,
                                                      PropertyHandler onProperty,
                                                      ExitHandler onExit) {
    auto connection = XcbConnection::open(displayName);
    if (!connection) return nullptr;
    const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(connection->get(), connection->root(), XCB_CW_EVENT_MASK, &mask);
    connection->sync();
    std::array<int, 2> wake{};
    if (::pipe2(wake.data(), O_CLOEXEC | O_NONBLOCK) != 0) return nullptr;
    return std::make_unique<X11RootWatcher>(std::move(connection), std::move(onProperty),
                                            std::move(onExit), wake[0], wake[1]);
}

X11RootWatcher::X11RootWatcher(std::unique_ptr<XcbConnection> connection,
                               PropertyHandler onProperty, ExitHandler onExit, int wakeRead,
                               int wakeWrite)
    : connection_(std::move(connection)),
      onProperty_(std::move(onProperty)),
      onExit_(std::move(onExit)),
      wakeRead_(wakeRead),
      wakeWrite_(wakeWrite) {}

void X11RootWatcher::begin() {
    if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
}

X11RootWatcher::~X11RootWatcher() {
    stopping_.store(true);
    wake();
    if (thread_.joinable()) thread_.join();
    for (const auto& [pid, descriptor] : processes_) ::close(descriptor);
    ::close(wakeRead_);
    ::close(wakeWrite_);
}

void X11RootWatcher::wake() {
    const char byte = 1;
    static_cast<void>(::write(wakeWrite_, &byte, 1));
}

void X11RootWatcher::watchProcess(std::int32_t pid) {
    if (pid <= 0) return;
    {
        const std::lock_guard guard(mutex_);
        if (processes_.count(pid) > 0) return;
        const long descriptor = ::syscall(SYS_pidfd_open, pid, 0);
        // A process already gone (or one this kernel cannot watch) is not followed.
        if (descriptor < 0) return;
        processes_.emplace(pid, static_cast<int>(descriptor));
    }
    wake();
}

void X11RootWatcher::run() {
    xcb_connection_t* c = connection_->get();
    while (!stopping_.load()) {
        while (xcb_generic_event_t* next = xcb_poll_for_event(c)) {
            const XcbReply<xcb_generic_event_t> event(next);
            if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) continue;
            const auto* change = reinterpret_cast<const xcb_property_notify_event_t*>(event.get());
            if (change->window == connection_->root() && !stopping_.load()) {
                onProperty_(change->atom);
            }
        }
        if (connection_->hasError()) return;
        std::vector<pollfd> watched{pollfd{connection_->fileDescriptor(), POLLIN, 0},
                                    pollfd{wakeRead_, POLLIN, 0}};
        std::vector<std::int32_t> pids;
        {
            const std::lock_guard guard(mutex_);
            for (const auto& [pid, descriptor] : processes_) {
                watched.push_back(pollfd{descriptor, POLLIN, 0});
                pids.push_back(pid);
            }
        }
        if (::poll(watched.data(), watched.size(), -1) < 0) continue;
        if (watched[1].revents != 0) {
            char drained[64];
            while (::read(wakeRead_, drained, sizeof drained) > 0) {
            }
        }
        std::map<int, std::int32_t> ended;
        for (std::size_t i = 2; i < watched.size(); ++i) {
            if (watched[i].revents != 0) ended.emplace(watched[i].fd, pids[i - 2]);
        }
        reportEndedProcesses(ended);
    }
}

void X11RootWatcher::reportEndedProcesses(const std::map<int, std::int32_t>& ended) {
    if (ended.empty()) return;
    {
        const std::lock_guard guard(mutex_);
        for (const auto& [descriptor, pid] : ended) {
            processes_.erase(pid);
            ::close(descriptor);
        }
    }
    for (const auto& [descriptor, pid] : ended) {
        if (!stopping_.load()) onExit_(pid);
    }
}

}  // namespace nuvek
