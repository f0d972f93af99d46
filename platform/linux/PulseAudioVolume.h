#pragma once

#include <chrono>
#include <memory>
#include <mutex>
#include <string>

#include "platform/AudioVolume.h"

namespace nuvek {

// The sound server's default sink through libpulse (PulseAudio, or PipeWire's PulseAudio
// service): the device is the sink's index plus one, element 0 its whole volume (the loudest
// channel; a write scales every channel and keeps the balance), elements 1 and 2 its first two
// channels. 1.0 is the sink's normal volume; a sink boosted above it reads as 1.0. Status codes
// are libpulse's error codes.
//
// The callers run on the main thread, so no call waits longer than `timeout` for the server: a
// server that does not answer in time counts as absent (PA_ERR_TIMEOUT), and after a failed
// connection the calls of the next `retryAfter` fail at once instead of waiting again. One
// connection is kept between calls and made again when it breaks. Thread-safe.
class PulseAudioVolume final : public AudioVolume {
  public:
    struct Options {
        std::string server;  // a libpulse server address; empty: the session's own
        std::chrono::milliseconds timeout{200};
        std::chrono::milliseconds retryAfter{2000};
    };

    // The status of a call the server did not answer in time.
    static const Status timedOut;

    PulseAudioVolume();
    explicit PulseAudioVolume(Options options);
    ~PulseAudioVolume() override;
    PulseAudioVolume(const PulseAudioVolume&) = delete;
    PulseAudioVolume& operator=(const PulseAudioVolume&) = delete;

    Status defaultOutputDevice(DeviceID& device) const override;
    bool hasVolume(DeviceID device, Element element) const override;
    Status isVolumeSettable(DeviceID device, Element element, bool& settable) const override;
    Status volumeScalar(DeviceID device, Element element, float& scalar) const override;
    Status setVolumeScalar(DeviceID device, Element element, float scalar) override;
    Status isMuted(DeviceID device, bool& muted) const override;
    Status setMuted(DeviceID device, bool muted) override;

  private:
    class Connection;
    struct Sink;
    using Deadline = std::chrono::steady_clock::time_point;

    // The connection, made when there is none; null with `status` set when it cannot be had.
    Connection* connection(Deadline deadline, Status& status) const;
    Status readSink(DeviceID device, Sink& sink, Deadline deadline) const;
    // The sink, when it has the element.
    Status readElement(DeviceID device, Element element, Sink& sink, Deadline deadline) const;
    // Drops a connection that failed or timed out, so the next call starts afresh.
    Status dropped(Status status) const;
    // An operation's outcome, the connection dropped when the failure was the connection's.
    Status settled(Connection& link, Status status) const;

    Options options_;
    mutable std::mutex mutex_;  // guards the two fields below and every use of the connection
    mutable std::unique_ptr<Connection> connection_;
    mutable Deadline unavailableUntil_{};
    mutable Status lastFailure_ = ok;
};

}  // namespace nuvek
