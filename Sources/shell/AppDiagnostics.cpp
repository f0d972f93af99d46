#include "shell/AppDiagnostics.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <future>
#include <mutex>
#include <span>
#include <system_error>
#include <vector>

namespace nuvek {

namespace fs = std::filesystem;

namespace {

// One configuration as handed in, with what every call would otherwise build again.
struct Configuration {
    explicit Configuration(AppDiagnosticsConfig given)
        : config(std::move(given)), logFile(config.paths.logs / "nuvek-hotkeys" / "events.log") {}

    AppDiagnosticsConfig config;
    // Built once: looking the variable up must not allocate on hot paths.
    const std::string environmentName{AppDiagnostics::environmentVariable};
    const fs::path logFile;
};

// The facility's only state. Calls copy the configuration out under the lock and use it
// outside, so a reset racing with a call is safe.
struct State {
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

bool enabledIn(const Configuration& configuration) {
    const AppDiagnosticsConfig& config = configuration.config;
    if (config.environment) {
        const auto value = config.environment(configuration.environmentName);
        if (value && *value == "1") return true;
    }
    return config.defaults &&
           config.defaults->boolValue(AppDiagnostics::enabledDefaultsKey).valueOr(false);
}

// Runs on the diagnostics queue. Every failure only costs this line.
void appendLine(const fs::path& file, const std::string& line) {
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    const std::uintmax_t size = fs::file_size(file, ec);
    if (!ec && size > AppDiagnostics::sizeLimit) fs::remove(file, ec);
    // Opened and closed for every line, so the file may be moved or deleted at any time.
    std::ofstream out(file, std::ios::binary | std::ios::app);
    if (!out) return;
    out.write(line.data(), static_cast<std::streamsize>(line.size()));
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

// Checks the switch and only then lets `makeLine` format, on the calling thread.
template <class MakeLine>
void logWith(MakeLine makeLine) {
    const auto configuration = currentConfiguration();
    if (!configuration || !enabledIn(*configuration)) return;
    const AppDiagnosticsConfig& config = configuration->config;
    std::string line = makeLine(config.clock ? config.clock->uptime() : 0.0);
    const std::shared_ptr<SerialQueue> queue =
        config.queue ? config.queue : defaultQueue(config.threads.get());
    if (!queue) return;
    queue->async(
        [file = configuration->logFile, line = std::move(line)] { appendLine(file, line); });
}

}  // namespace

void AppDiagnostics::configure(AppDiagnosticsConfig config) {
    auto configuration = std::make_shared<const Configuration>(std::move(config));
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.configuration = std::move(configuration);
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
    logWith([&](double uptime) { return formatLine(uptime, event, fields); });
}

void AppDiagnostics::log(std::string_view event, const Fields& fields) {
    logWith([&](double uptime) {
        // A map is already in ascending key order.
        const std::vector<Field> sorted(fields.begin(), fields.end());
        return renderLine(uptime, event, sorted);
    });
}

std::string AppDiagnostics::formatLine(double uptimeSeconds, std::string_view event,
                                       std::initializer_list<Field> fields) {
    std::vector<Field> sorted(fields);
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Field& a, const Field& b) { return a.first < b.first; });
    return renderLine(uptimeSeconds, event, sorted);
}

}  // namespace nuvek
