#pragma once

#include <filesystem>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "platform/Clock.h"
#include "platform/Environment.h"
#include "platform/Paths.h"
#include "platform/SerialQueue.h"
#include "platform/ThreadFactory.h"
#include "platform/UserDefaults.h"

namespace nuvek {

// What the events log needs from its surroundings. The program configures it once at start;
// each test configures its own.
struct AppDiagnosticsConfig {
    std::shared_ptr<UserDefaults> defaults;  // the application's standard domain
    std::shared_ptr<const Clock> clock;
    Paths paths;
    EnvironmentLookup environment;
    // Where lines are appended: a queue handed in gets one job per line. When empty, `threads`
    // makes a serial queue on its own thread labelled "cn.vorn.nuvek.hotkeys.diagnostics" is made
    // on first use; while the log is on it runs a write loop that also finds new lines by itself,
    // so that lines logged in a burst wake no thread. With neither, nothing is written. Nothing
    // else may use that queue.
    std::shared_ptr<SerialQueue> queue;
    std::shared_ptr<ThreadFactory> threads;
};

// The opt-in events log: one line per event in ~/Library/Logs/nuvek-hotkeys/events.log.
// Callable from any thread; never fails visibly. When diagnostics are off a call costs one
// environment and one defaults lookup: the initializer-list form builds no map and formats
// nothing, so hot paths may log freely. When they are on, a call formats its line and leaves it
// for the writer (see logOnHotPath()); the file stays open between writes.
class AppDiagnostics {
  public:
    using Field = std::pair<std::string_view, std::string_view>;
    using Fields = std::map<std::string, std::string>;

    static constexpr std::string_view enabledDefaultsKey = "diagnosticsEnabled";
    static constexpr std::string_view environmentVariable = "NUVEK_DIAGNOSTICS";
    static constexpr std::string_view queueLabel = "cn.vorn.nuvek.hotkeys.diagnostics";
    static constexpr std::uintmax_t sizeLimit = 524288;

    static void configure(AppDiagnosticsConfig config);
    // Back to unconfigured: logging does nothing. The previous queue finishes its lines first.
    static void reset();

    static bool isEnabled();
    static void setEnabled(bool enabled);
    static std::filesystem::path logURL();

    static void log(std::string_view event, std::initializer_list<Field> fields = {});
    static void log(std::string_view event, const Fields& fields);
    // The same line, for a path where every microsecond counts (a key press and the action it
    // starts): it never wakes the writer, and goes out with the next line logged with log(), or
    // within a second.
    static void logOnHotPath(std::string_view event, std::initializer_list<Field> fields = {});

    // One line exactly as written, line feed included.
    static std::string formatLine(double uptimeSeconds, std::string_view event,
                                  std::initializer_list<Field> fields);
};

}  // namespace nuvek
