/*
 * Sets up an events log that writes inline, and reads its file back by event. Both readers open
 * the file AppDiagnostics names, so diagnostics must be configured before they are called.
 */
#include "support/EventsLogLines.h"

#include <fstream>
#include <sstream>
#include <utility>

#include "platform/sim/InlineSerialQueue.h"
#include "shell/AppDiagnostics.h"

namespace nuvek::test {

AppDiagnosticsConfig inlineEventsLog(std::shared_ptr<const Clock> clock, const Paths& paths) {
    AppDiagnosticsConfig config;
    config.clock = std::move(clock);
    config.paths = paths;
    // Answers "1" for every variable, whatever its name.
    config.environment = [](const std::string&) { return std::optional<std::string>("1"); };
    config.queue = std::make_shared<InlineSerialQueue>();
    return config;
}

std::vector<std::string> eventsLogLines(std::string_view name) {
    std::ifstream in(AppDiagnostics::logURL());
    std::vector<std::string> found;
    std::string line;
    while (std::getline(in, line)) {
        const auto space = line.find(' ');
        if (space == std::string::npos) continue;
        std::string rest = line.substr(space + 1);
        // The name must match as a whole word: "open" finds "open" and "open x", but not "opened".
        // The size test comes first and guards the index after it.
        if (rest.compare(0, name.size(), name) == 0 &&
            (rest.size() == name.size() || rest[name.size()] == ' ')) {
            found.push_back(rest);
        }
    }
    return found;
}

std::vector<std::string> eventsLogNames() {
    std::ifstream in(AppDiagnostics::logURL());
    std::vector<std::string> names;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string stamp;
        std::string name;
        fields >> stamp >> name;
        // An empty line adds an empty name here, whereas eventsLogLines() skips it.
        names.push_back(name);
    }
    return names;
}

}  // namespace nuvek::test
