/*
 * Serves volume and mute requests as blocking round trips over libpulse's asynchronous API. Each
 * query or change takes the mutex, fixes one deadline shared by all its steps, gets a link from
 * connection(), starts an operation and turns the mainloop until a callback has filled a struct on
 * the caller's stack. Reads go through readSink(), with readElement() adding the channel check,
 * and a volume write starts with such a read. Failures pass through settled() or dropped(), which
 * decide whether the link survives and start the pause before the next attempt.
 */
#include "platform/linux/PulseAudioVolume.h"

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>

namespace nuvek {

namespace {

using SteadyClock = std::chrono::steady_clock;

// PA_VOLUME_NORM is 65536, so 32768 reads as 0.5, while a sink boosted to 98304 would give 1.5 and
// is capped at 1.0.
float toScalar(pa_volume_t volume) {
    return static_cast<float>(std::min(1.0, static_cast<double>(volume) / PA_VOLUME_NORM));
}

pa_volume_t fromScalar(float scalar) {
    // NaN is caught first because std::clamp would pass it through and lround has no meaningful
    // result for it. A scalar of 0.5 becomes 32768; -1 becomes 0.
    const double clamped =
        std::isnan(scalar) ? 0.0 : std::clamp(static_cast<double>(scalar), 0.0, 1.0);
    return static_cast<pa_volume_t>(std::lround(clamped * PA_VOLUME_NORM));
}

}  // namespace

// A copy of what the server reported, since libpulse's own record is valid only inside the
// callback.
struct PulseAudioVolume::Sink {
    std::uint32_t index = PA_INVALID_INDEX;
    pa_cvolume volume{};
    bool muted = false;

    // Elements above 0 count channels from one: a stereo sink has elements 0, 1 and 2, a mono sink
    // only 0 and 1. Checking this first keeps `values[element - 1]` within the channels in use.
    bool has(Element element) const { return element == 0 || element <= volume.channels; }
};

// One context on a mainloop of its own that only the calling thread turns, and only while it
// waits for an answer, each wait ending at its deadline.
class PulseAudioVolume::Connection {
  public:
    // Either allocation may fail; context_ then stays null, broken() is true and connect() returns
    // PA_ERR_INTERNAL.
    Connection() : loop_(pa_mainloop_new()) {
        if (loop_) context_ = pa_context_new(pa_mainloop_get_api(loop_), "nuvek-hotkeys");
    }
    ~Connection() {
        // The context works through the mainloop's API, so it must be gone before the loop is
        // freed.
        if (context_) {
            pa_context_disconnect(context_);
            pa_context_unref(context_);
        }
        if (loop_) pa_mainloop_free(loop_);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    pa_context* context() const { return context_; }
    // A context on which connect() has not been called counts as broken too; the states on the way
    // to ready count as good.
    bool broken() const { return !context_ || !PA_CONTEXT_IS_GOOD(pa_context_get_state(context_)); }

    Status connect(const std::string& server, Deadline deadline) {
        if (!context_) return PA_ERR_INTERNAL;
        // Never start a server of our own: no server means no device.
        if (pa_context_connect(context_, server.empty() ? nullptr : server.c_str(),
                               PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
            return error();
        }
        // Connecting passes through several states as the loop turns. A refusal moves the context
        // to a failed state, which runUntil() notices through broken() before the deadline.
        return runUntil(deadline,
                        [this] { return pa_context_get_state(context_) == PA_CONTEXT_READY; });
    }

    // Waits for one operation; an unfinished one is cancelled, so its callback, which points
    // into the caller's frame, never runs later.
    Status await(pa_operation* operation, const bool& finished, Deadline deadline) {
        // A null operation means the request could not even be sent; the reason is in the
        // context's error code.
        if (!operation) return error();
        const Status status = runUntil(deadline, [&finished] { return finished; });
        if (!finished) pa_operation_cancel(operation);
        // Our reference must be released whether the operation finished or was cancelled.
        pa_operation_unref(operation);
        return status;
    }

    // Waits for an operation that answers with success or failure.
    template <class Start>
    Status awaitSuccess(Start start, Deadline deadline) {
        struct Done {
            bool succeeded = false;
            bool finished = false;
        } done;
        // It captures nothing, so it converts to the plain C callback libpulse expects; its only
        // way to reach `done` is the data pointer.
        const auto answer = [](pa_context*, int success, void* data) {
            auto* into = static_cast<Done*>(data);
            into->succeeded = success != 0;
            into->finished = true;
        };
        const Status status = await(start(answer, &done), done.finished, deadline);
        if (status != PA_OK) return status;
        // The server can answer in time and still refuse, in which case await() returns PA_OK and
        // the reason has to come from the context.
        return done.succeeded ? PA_OK : error();
    }

    // Called only after something has failed, so it must not return PA_OK: a caller would take
    // that for success. PA_ERR_UNKNOWN stands in when the context recorded no reason.
    Status error() const {
        const int code = context_ ? pa_context_errno(context_) : PA_ERR_INTERNAL;
        return code == PA_OK ? PA_ERR_UNKNOWN : code;
    }

  private:
    Status runUntil(Deadline deadline, const std::function<bool()>& done) {
        // The condition is tested before the link and the deadline, so an answer that arrives in
        // the last round still counts.
        while (!done()) {
            if (broken()) return error();
            const auto left = std::chrono::duration_cast<std::chrono::microseconds>(
                deadline - SteadyClock::now());
            // A negative timeout would make the poll block without limit, so it must not get past
            // this point. Less than one microsecond left is truncated to 0 and counts as expired.
            if (left.count() <= 0) return PA_ERR_TIMEOUT;
            // libpulse takes an int: a wait beyond INT_MAX microseconds, about 35 minutes, is
            // split over several rounds.
            const int usec = static_cast<int>(std::min<long long>(left.count(), INT_MAX));
            if (pa_mainloop_prepare(loop_, usec) < 0 || pa_mainloop_poll(loop_) < 0 ||
                pa_mainloop_dispatch(loop_) < 0) {
                return PA_ERR_INTERNAL;
            }
        }
        return PA_OK;
    }

    pa_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
};

const PulseAudioVolume::Status PulseAudioVolume::timedOut = PA_ERR_TIMEOUT;

PulseAudioVolume::PulseAudioVolume() : PulseAudioVolume(Options{}) {}

PulseAudioVolume::PulseAudioVolume(Options options) : options_(std::move(options)) {}

// Defined here because the unique_ptr needs the complete Connection type to delete it.
PulseAudioVolume::~PulseAudioVolume() = default;

PulseAudioVolume::Connection* PulseAudioVolume::connection(Deadline deadline,
                                                           Status& status) const {
    if (connection_ && !connection_->broken()) return connection_.get();
    connection_.reset();
    // Within the pause after a failure the earlier status is repeated without touching the server.
    // The field starts at the clock's epoch, so the first call is not held back.
    if (SteadyClock::now() < unavailableUntil_) {
        status = lastFailure_;
        return nullptr;
    }
    auto made = std::make_unique<Connection>();
    status = made->connect(options_.server, deadline);
    if (status != ok) {
        dropped(status);
        return nullptr;
    }
    // Stored only once ready, so a half-made connection is never kept.
    connection_ = std::move(made);
    return connection_.get();
}

// Destroys the connection, so any Connection pointer or reference taken before is dangling
// afterwards. With the default options, a failure at 10.0 s makes calls until 12.0 s return the
// same status.
PulseAudioVolume::Status PulseAudioVolume::dropped(Status status) const {
    connection_.reset();
    unavailableUntil_ = SteadyClock::now() + options_.retryAfter;
    lastFailure_ = status;
    return status;
}

// A refusal such as PA_ERR_NOENTITY on a good link is passed on and the link kept; a timeout drops
// it even if its state still looks good. `link` must be the current connection and may not be used
// after this returns.
PulseAudioVolume::Status PulseAudioVolume::settled(Connection& link, Status status) const {
    return status != ok && (link.broken() || status == PA_ERR_TIMEOUT) ? dropped(status) : status;
}

PulseAudioVolume::Status PulseAudioVolume::readSink(DeviceID device, Sink& sink,
                                                    Deadline deadline) const {
    // Device 0 means no device; subtracting one from it below would wrap round to
    // PA_INVALID_INDEX.
    if (device == 0) return PA_ERR_NOENTITY;
    Status status = ok;
    Connection* link = connection(deadline, status);
    if (!link) return status;
    struct Reply {
        Sink* sink;
        bool found = false;
        bool finished = false;
    } reply{&sink};
    const auto answer = [](pa_context*, const pa_sink_info* info, int last, void* data) {
        auto* into = static_cast<Reply*>(data);
        // libpulse calls this once for the sink with `last` 0, then once more with a nonzero
        // `last` and no info, so `info` may be read only after this check. An unknown index brings
        // just the final call, leaving `found` false.
        if (last != 0) {
            into->finished = true;
            return;
        }
        into->sink->index = info->index;
        into->sink->volume = info->volume;
        into->sink->muted = info->mute != 0;
        into->found = true;
    };
    status =
        link->await(pa_context_get_sink_info_by_index(link->context(), device - 1, answer, &reply),
                    reply.finished, deadline);
    if (status != ok) return settled(*link, status);
    return reply.found ? ok : PA_ERR_NOENTITY;
}

PulseAudioVolume::Status PulseAudioVolume::defaultOutputDevice(DeviceID& device) const {
    std::lock_guard lock(mutex_);
    const Deadline deadline = SteadyClock::now() + options_.timeout;
    Status status = ok;
    Connection* link = connection(deadline, status);
    if (!link) return status;
    struct Server {
        std::string defaultSink;
        bool finished = false;
    } server;
    const auto serverAnswer = [](pa_context*, const pa_server_info* info, void* data) {
        auto* into = static_cast<Server*>(data);
        // The name belongs to libpulse and is gone after the callback, hence the copy.
        if (info && info->default_sink_name) into->defaultSink = info->default_sink_name;
        into->finished = true;
    };
    status = link->await(pa_context_get_server_info(link->context(), serverAnswer, &server),
                         server.finished, deadline);
    if (status != ok) return dropped(status);
    // Until here a failure leaves the caller's value untouched; from here on it is 0 unless the
    // sink is found.
    device = 0;
    // A server without sinks names none: that is no device, not a failure.
    if (server.defaultSink.empty()) return ok;
    struct Named {
        std::uint32_t index = PA_INVALID_INDEX;
        bool finished = false;
    } named;
    const auto sinkAnswer = [](pa_context*, const pa_sink_info* info, int last, void* data) {
        auto* into = static_cast<Named*>(data);
        if (last != 0) {
            into->finished = true;
        } else {
            into->index = info->index;
        }
    };
    status = link->await(pa_context_get_sink_info_by_name(
                             link->context(), server.defaultSink.c_str(), sinkAnswer, &named),
                         named.finished, deadline);
    if (status != ok) {
        status = settled(*link, status);
        // settled() may have destroyed the link, so connection_ is tested rather than `link`. If
        // it survived, only the lookup failed and the result is "no device".
        if (!connection_) return status;  // the connection failed, not the lookup
    }
    // The named sink gone in between: no device either.
    if (named.index != PA_INVALID_INDEX) device = named.index + 1;
    return ok;
}

PulseAudioVolume::Status PulseAudioVolume::readElement(DeviceID device, Element element, Sink& sink,
                                                       Deadline deadline) const {
    const Status status = readSink(device, sink, deadline);
    if (status != ok) return status;
    return sink.has(element) ? ok : PA_ERR_NOENTITY;
}

bool PulseAudioVolume::hasVolume(DeviceID device, Element element) const {
    std::lock_guard lock(mutex_);
    Sink sink;
    return readElement(device, element, sink, SteadyClock::now() + options_.timeout) == ok;
}

PulseAudioVolume::Status PulseAudioVolume::isVolumeSettable(DeviceID device, Element element,
                                                            bool& settable) const {
    std::lock_guard lock(mutex_);
    Sink sink;
    const Status status = readElement(device, element, sink, SteadyClock::now() + options_.timeout);
    // Every sink takes a volume: the server applies it in software where the hardware cannot.
    if (status == ok) settable = true;
    return status;
}

PulseAudioVolume::Status PulseAudioVolume::volumeScalar(DeviceID device, Element element,
                                                        float& scalar) const {
    std::lock_guard lock(mutex_);
    Sink sink;
    const Status status = readElement(device, element, sink, SteadyClock::now() + options_.timeout);
    if (status == ok) {
        // Element 2 reads `values[1]`; with channels at 0.3 and 0.6, element 0 reads 0.6.
        scalar =
            toScalar(element == 0 ? pa_cvolume_max(&sink.volume) : sink.volume.values[element - 1]);
    }
    return status;
}

PulseAudioVolume::Status PulseAudioVolume::setVolumeScalar(DeviceID device, Element element,
                                                           float scalar) {
    std::lock_guard lock(mutex_);
    const Deadline deadline = SteadyClock::now() + options_.timeout;
    Sink sink;
    if (const Status status = readElement(device, element, sink, deadline); status != ok) {
        return status;
    }
    // The server takes all channels in one write, so the ones not being changed are sent back as
    // just read.
    pa_cvolume volume = sink.volume;
    if (element == 0) {
        // Scales so that the loudest channel lands on the target: 20000 and 40000 set to 0.5
        // become 16384 and 32768. When all channels are 0 there is no proportion to keep and each
        // gets the target.
        pa_cvolume_scale(&volume, fromScalar(scalar));
    } else {
        volume.values[element - 1] = fromScalar(scalar);
    }
    Status status = ok;
    Connection* link = connection(deadline, status);
    if (!link) return status;
    return settled(*link, link->awaitSuccess(
                              [&](pa_context_success_cb_t answer, void* data) {
                                  return pa_context_set_sink_volume_by_index(
                                      link->context(), sink.index, &volume, answer, data);
                              },
                              deadline));
}

PulseAudioVolume::Status PulseAudioVolume::isMuted(DeviceID device, bool& muted) const {
    std::lock_guard lock(mutex_);
    Sink sink;
    if (const Status status = readSink(device, sink, SteadyClock::now() + options_.timeout);
        status != ok) {
        return status;
    }
    muted = sink.muted;
    return ok;
}

// Sends the change without reading the sink first; a sink that does not exist shows up as the
// server's refusal.
PulseAudioVolume::Status PulseAudioVolume::setMuted(DeviceID device, bool muted) {
    std::lock_guard lock(mutex_);
    const Deadline deadline = SteadyClock::now() + options_.timeout;
    if (device == 0) return PA_ERR_NOENTITY;
    Status status = ok;
    Connection* link = connection(deadline, status);
    if (!link) return status;
    return settled(*link, link->awaitSuccess(
                              [&](pa_context_success_cb_t answer, void* data) {
                                  return pa_context_set_sink_mute_by_index(
                                      link->context(), device - 1, muted ? 1 : 0, answer, data);
                              },
                              deadline));
}

}  // namespace nuvek
