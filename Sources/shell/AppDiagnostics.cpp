#include "shell/AppDiagnostics.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <future>
#include <mutex>
#include <span>
#include <system_error>
#include <vector>

#include "shell/EventsLogFile.h"

namespace nuvek {

namespace fs = std::filesystem;

namespace {

// One configuration as handed in, with what every call would otherwise build again.
struct Configuration {
    explicit Configuration(AppDiagnosticsConfig given)
        : config(std::move(given)),
          logFile(config.paths.logs / "nuvek-hotkeys" / "events.log"),
          file(std::make_shared<EventsLogFile>(logFile, AppDiagnostics::sizeLimit)) {}

    AppDiagnosticsConfig config;
    // Built once: looking the variable up must not allocate on hot paths.
    const std::string environmentName{AppDiagnostics::environmentVariable};
    const fs::path logFile;
    // Shared with the queued writes, which may outlive this configuration.
    const std::shared_ptr<EventsLogFile> file;
};

// The facility's only state. Calls copy the configuration out under the lock and use it
// outside, so a reset racing with a call is safe.
struct State {
    // At the process's end the write loop writes what is waiting and ends, so that destroying
    // the queue (which runs what was submitted) does not wait for it.
    ~State() {
        std::lock_guard lock(mutex);
        if (configuration) configuration->file->stopWriteLoop();
    }

    std::mutex mutex;  // guards configuration and defaultQueue
    std::shared_ptr<const Configuration> configuration;
    // Made once, on first use, and kept for the life of the process.
    std::shared_ptr<SerialQueue> defaultQueue;
};

State& state() {
    static State instance;
    return instance;
}

std::shared_ptr<const Configuration> currentConfiguration() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    return s.configuration;
}

std::shared_ptr<SerialQueue> defaultQueue(ThreadFactory* threads) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    if (!s.defaultQueue && threads) {
        s.defaultQueue = threads->makeSerialQueue(std::string(AppDiagnostics::queueLabel));
    }
    return s.defaultQueue;
}

// The write loop looks for lines 1 ms after writing some, then ever less often, down to once a
// second. An ordinary line wakes it when its next look is more than 2 ms away, so lines reach the
// file at once; a hot-path line waits for the next ordinary one, or at most a second.
constexpr EventsLogFile::WriteLoopTiming kWriteLoopTiming{
    std::chrono::milliseconds(1), std::chrono::milliseconds(1000), std::chrono::milliseconds(2)};

bool enabledIn(const Configuration& configuration) {
    const AppDiagnosticsConfig& config = configuration.config;
    if (config.environment) {
        const auto value = config.environment(configuration.environmentName);
        if (value && *value == "1") return true;
    }
    return config.defaults &&
           config.defaults->boolValue(AppDiagnostics::enabledDefaultsKey).valueOr(false);
}

std::string renderLine(double uptimeSeconds, std::string_view event,
                       std::span<const AppDiagnostics::Field> sortedFields) {
    // Wide enough for any double in fixed notation, so the conversion cannot fail.
    char stamp[400];
    // The same digits as "%.6f", but always with a point whatever the process locale says.
    const auto stampEnd =
        std::to_chars(stamp, stamp + sizeof stamp, uptimeSeconds, std::chars_format::fixed, 6).ptr;

    std::size_t length = static_cast<std::size_t>(stampEnd - stamp) + 1 + event.size() + 1;
    for (const auto& [key, value] : sortedFields) length += 1 + key.size() + 1 + value.size();
    std::string line;
    line.reserve(length);
    line.append(stamp, stampEnd).append(1, ' ').append(event);
    for (const auto& [key, value] : sortedFields) {
        line.append(1, ' ').append(key).append(1, '=');
        const std::size_t valueStart = line.size();
        line.append(value);
        std::replace(line.begin() + static_cast<std::ptrdiff_t>(valueStart), line.end(), '\n', ' ');
    }
    line.append(1, '\n');
    return line;
}

// Checks the switch and only then lets `makeLine` format, on the calling thread. The caller never
// touches the file.
template <class MakeLine>
void logWith(MakeLine makeLine, bool mayWake) {
    const auto configuration = currentConfiguration();
    if (!configuration || !enabledIn(*configuration)) return;
    const AppDiagnosticsConfig& config = configuration->config;
    const std::shared_ptr<EventsLogFile>& file = configuration->file;
    const bool noWriteLoop =
        file->add(makeLine(config.clock ? config.clock->uptime() : 0.0), mayWake);
    if (config.queue) {
        // A queue handed in gets one write per line: the first that runs takes every line
        // waiting, the others find nothing left.
        config.queue->async([file] { file->writePending(); });
    } else if (noWriteLoop) {
        const std::shared_ptr<SerialQueue> loopQueue = defaultQueue(config.threads.get());
        if (!loopQueue) return;
        // The facility's own queue runs a write loop for as long as the log is on. Waking a
        // thread for every line would cost a key press more than everything else the log does.
        loopQueue->async([file, configuration] {
            file->runWriteLoop(kWriteLoopTiming,
                               [&configuration] { return enabledIn(*configuration); });
        });
    }
}

}  // namespace

void AppDiagnostics::configure(AppDiagnosticsConfig config) {
    auto configuration = std::make_shared<const Configuration>(std::move(config));
    State& s = state();
    std::unique_lock lock(s.mutex);
    std::swap(s.configuration, configuration);
    lock.unlock();
    // The previous configuration's write loop makes way for this one's.
    if (configuration) configuration->file->stopWriteLoop();
}

void AppDiagnostics::reset() {
    std::shared_ptr<const Configuration> previous;
    std::shared_ptr<SerialQueue> queue;
    {
        State& s = state();
        std::lock_guard lock(s.mutex);
        previous = std::move(s.configuration);
        queue = s.defaultQueue;
    }
    if (previous) previous->file->stopWriteLoop();
    // Lines already handed to the queue this facility owns are written before reset returns,
    // so a test may remove its folder afterwards. A queue handed in is its owner's to drain.
    if (queue) {
        std::promise<void> finished;
        queue->async([&finished] { finished.set_value(); });
        finished.get_future().wait();
    }
}

bool AppDiagnostics::isEnabled() {
    const auto configuration = currentConfiguration();
    return configuration && enabledIn(*configuration);
}

void AppDiagnostics::setEnabled(bool enabled) {
    const auto configuration = currentConfiguration();
    if (!configuration || !configuration->config.defaults) return;
    configuration->config.defaults->set(enabledDefaultsKey, PlistValue(enabled));
}

fs::path AppDiagnostics::logURL() {
    const auto configuration = currentConfiguration();
    return configuration ? configuration->logFile : fs::path();
}

void AppDiagnostics::log(std::string_view event, std::initializer_list<Field> fields) {
    logWith([&](double uptime) { return formatLine(uptime, event, fields); }, true);
}

void AppDiagnostics::log(std::string_view event, const Fields& fields) {
    logWith(
        [&](double uptime) {
            // A map is already in ascending key order.
            const std::vector<Field> sorted(fields.begin(), fields.end());
            return renderLine(uptime, event, sorted);
        },
        true);
}

void AppDiagnostics::logOnHotPath(std::string_view event, std::initializer_list<Field> fields) {
    logWith([&](double uptime) { return formatLine(uptime, event, fields); }, false);
}

std::string AppDiagnostics::formatLine(double uptimeSeconds, std::string_view event,
                                       std::initializer_list<Field> fields) {
    const auto byKey = [](const Field& a, const Field& b) { return a.first < b.first; };
    constexpr std::size_t kSortedOnStack = 16;
    if (fields.size() > kSortedOnStack) {
        std::vector<Field> sorted(fields);
        std::stable_sort(sorted.begin(), sorted.end(), byKey);
        return renderLine(uptimeSeconds, event, sorted);
    }
    // The usual few fields are sorted on the stack (insertion keeps equal keys in order), so
    // that a line allocates nothing but itself: a press's first line runs on cold caches.
    std::array<Field, kSortedOnStack> sorted;
    std::size_t count = 0;
    for (const Field& field : fields) {
        std::size_t at = count++;
        for (; at > 0 && byKey(field, sorted[at - 1]); --at) sorted[at] = sorted[at - 1];
        sorted[at] = field;
    }
    return renderLine(uptimeSeconds, event, std::span<const Field>(sorted.data(), count));
}

}  // namespace nuvek
