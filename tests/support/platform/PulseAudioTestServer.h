#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>

#include "support/TemporaryFolder.h"

namespace nuvek::test {

// A real PulseAudio server of the test's own: no configuration read, its home, runtime and
// state folders in a temporary folder, one Unix socket that lets any local client in and, when
// asked, one null sink (a stereo output that plays into nothing). Stopped when destroyed.
class PulseAudioTestServer {
  public:
    // The socket in the server's own folder unless one is given.
    explicit PulseAudioTestServer(bool withSink = true, std::filesystem::path socket = {});
    ~PulseAudioTestServer();
    PulseAudioTestServer(const PulseAudioTestServer&) = delete;
    PulseAudioTestServer& operator=(const PulseAudioTestServer&) = delete;

    // Empty when the server runs; otherwise why it could not start (tests skip with it).
    const std::string& failure() const { return failure_; }
    // The address libpulse clients take: "unix:<socket>".
    std::string address() const { return "unix:" + socket_.string(); }
    const std::filesystem::path& socket() const { return socket_; }
    // Stops the server at once (as a crash would); the socket file stays behind.
    void kill();

  private:
    TemporaryFolder folder_;
    std::filesystem::path socket_;
    pid_t pid_ = -1;
    std::string failure_;
};

// Sets the client-side variables libpulse reads, for this process, so that no client of the
// tests reads or writes the real home's PulseAudio files (the cookie, client.conf).
void isolatePulseAudioClients(const std::filesystem::path& folder);

}  // namespace nuvek::test
