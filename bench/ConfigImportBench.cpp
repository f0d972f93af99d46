// The recommended-configuration import: the built-in configuration with a 1 MiB karabiner.json
// of 2,600 rules, no download (goal < 50 ms); SHA-256 of 1 MiB (goal < 5 ms); and the
// main queue's timers while the import waits 2 s on a server that holds its answer (goal: at
// most 20 ms late), the import running on its own serial queue as the model runs it.

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "BenchFolder.h"
#include "platform/linux/CurlHttpClient.h"
#include "platform/linux/RunLoopMainQueue.h"
#include "platform/linux/SystemClock.h"
#include "platform/linux/ThreadSerialQueue.h"
#include "platform/sim/MemoryUserDefaults.h"
#include "platform/sim/SequentialUuidSource.h"
#include "plugins/KemoConfigImporter.h"

namespace nuvek {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Builds a large input file in memory, then measures an import three ways around one fixture.
// ImportSetup owns a temporary home and a request pointing into it, and its reset() must run
// before an import so that the input file exists. One benchmark imports on the calling thread, one
// only hashes a buffer, and the last imports on a worker queue while a 10 ms timer on the main
// queue records its own delay. In that last one the end of the import is what stops the main loop.
std::string largeKarabinerConfig() {
    json rules = json::array();
    for (int i = 0; i < 2600; ++i) {
        rules.push_back(json{
            {"description", "规则 " + std::to_string(i)},
            {"manipulators",
             json::array(
                 {json{{"type", "basic"},
                       {"from", json{{"key_code", "a"}}},
                       {"to", json::array({json{{"key_code", "b"}, {"repeat", i % 2 == 0}}})}}})}});
    }
    json config{
        {"global", json{{"show_in_menu_bar", true}}},
        {"profiles", json::array({json{{"name", "Default profile"},
                                       {"selected", true},
                                       {"complex_modifications", json{{"rules", rules}}}}})}};
    return config.dump(2);
}

// Members initialize in declaration order and each builds on those above: folder, paths, data,
// then request. The folder comes first, so it is also removed last.
struct ImportSetup {
    bench::BenchFolder folder;
    Paths paths = Paths::sandboxed(folder.path());
    fs::path data = paths.applicationSupport / "nuvek-hotkeys";
    std::string karabiner = largeKarabinerConfig();
    KemoConfigImportRequest request = KemoConfigImportRequest::appDefault(
        paths, data, data / "shortcuts.json", data / "phrases.json",
        std::make_shared<MemoryUserDefaults>());
    KemoConfigImportServices services;

    ImportSetup() {
        request.allowNetworkDownload = false;
        services.uuids = std::make_shared<SequentialUuidSource>();
        services.home = paths.home;
        fs::create_directories(request.karabinerAppURL);
        fs::create_directories(request.karabinerConfigURL.parent_path());
    }
    // Puts back the same starting state whatever an earlier import left. The temporary stream
    // closes at the end of its statement, so the file is complete before an import reads it.
    // Removing a backup folder that does not exist is no error.
    void reset() {
        std::ofstream(request.karabinerConfigURL, std::ios::binary | std::ios::trunc) << karabiner;
        fs::remove_all(data / "backups");
    }
};

void BM_ImportBuiltInWithLargeKarabinerFile(benchmark::State& state) {
    ImportSetup setup;
    state.counters["karabiner_bytes"] = static_cast<double>(setup.karabiner.size());
    for (auto _ : state) {
        // Rewriting the file is kept out of the measured time.
        state.PauseTiming();
        setup.reset();
        state.ResumeTiming();
        auto result = KemoConfigImporter::importRecommendedConfig(setup.request, setup.services);
        if (!result) state.SkipWithError(result.error().description().c_str());
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_ImportBuiltInWithLargeKarabinerFile)->Unit(benchmark::kMillisecond);

void BM_Sha256OfOneMiB(benchmark::State& state) {
    std::string bytes(1 << 20, '\0');
    // Bytes wrap modulo 256: 7, 138, then 269 becomes 13. As 131 is odd, every 256-byte stretch
    // holds each value once.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 131 + 7);
    for (auto _ : state) benchmark::DoNotOptimize(KemoConfigImporter::sha256Hex(bytes));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * (1 << 20));
}
BENCHMARK(BM_Sha256OfOneMiB)->Unit(benchmark::kMillisecond);

// Accepts connections and says nothing for `hold`, then hangs up: an answer held back.
class SilentServer {
  public:
    // The port stays zero in the address, so the kernel picks a free one and getsockname reads it
    // back. Listening starts before the thread does, so a client can connect as soon as the
    // constructor returns.
    explicit SilentServer(std::chrono::milliseconds hold) : hold_(hold) {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listener_, 4);
        socklen_t length = sizeof address;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        // Takes a single connection; later ones stay in the backlog.
        thread_ = std::thread([this] {
            const int client = ::accept(listener_, nullptr, nullptr);
            std::this_thread::sleep_for(hold_);
            if (client >= 0) ::close(client);
        });
    }
    // The shutdown wakes an accept that no client ever reached, which would otherwise block the
    // join forever. The join can still last for the rest of the hold.
    ~SilentServer() {
        ::shutdown(listener_, SHUT_RDWR);
        ::close(listener_);
        thread_.join();
    }
    int port() const { return port_; }

  private:
    std::chrono::milliseconds hold_;
    int listener_ = -1;
    int port_ = 0;
    std::thread thread_;
};

void BM_MainQueueTimersWhileAServerHoldsItsAnswer(benchmark::State& state) {
    for (auto _ : state) {
        ImportSetup setup;
        SilentServer server(std::chrono::milliseconds(2000));
        setup.request.allowNetworkDownload = true;
        setup.request.manifestURL = "https://nuvek.vorn.cn:" + std::to_string(server.port()) +
                                    "/mac/configs/kemo-config-latest.json";
        // Maps the host name to loopback, so the request meets the silent server on its chosen
        // port.
        setup.request.httpOptions.hostAddresses = {{"nuvek.vorn.cn", "127.0.0.1"}};
        setup.services.http = std::make_shared<CurlHttpClient>();
        setup.reset();

        SystemClock clock;
        RunLoopMainQueue mainQueue(clock);
        ThreadSerialQueue importQueue("cn.vorn.nuvek.hotkeys.kemoConfigImport");
        double worstLateness = 0;
        double expected = clock.uptime() + 0.01;
        auto timer = mainQueue.every(0.01, [&] {
            const double now = clock.uptime();
            worstLateness = std::max(worstLateness, now - expected);
            // Counts from this tick, so one stall is not charged again to later ticks: due at 10
            // ms but run at 25 ms gives 15 ms late, and the next is expected at 35 ms.
            expected = now + 0.01;
        });
        // Written on the import queue and read here after the loop ends.
        std::atomic<bool> succeeded{false};
        importQueue.async([&] {
            succeeded = static_cast<bool>(
                KemoConfigImporter::importRecommendedConfig(setup.request, setup.services));
            // Posted only once the result is stored, so run() cannot return while the import still
            // uses these locals.
            mainQueue.async([&] { mainQueue.quit(); });
        });
        mainQueue.run();
        timer->cancel();
        // The import has to succeed even though its download gets no answer.
        if (!succeeded) state.SkipWithError("the import failed");
        state.counters["worst_timer_lateness_ms"] = worstLateness * 1000;
    }
}
BENCHMARK(BM_MainQueueTimersWhileAServerHoldsItsAnswer)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
}  // namespace nuvek
