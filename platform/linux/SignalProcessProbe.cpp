#include "platform/linux/SignalProcessProbe.h"

#include <signal.h>

#include <fstream>
#include <iterator>
#include <string>

namespace nuvek {

namespace {

// The state letter of /proc/<pid>/stat: the field after the command name, which is in
// parentheses and may itself hold spaces and parentheses.
char stateOf(pid_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    const std::string line{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    const auto close = line.rfind(')');
    if (close == std::string::npos || close + 2 >= line.size()) return '?';
    return line[close + 2];
}

}  // namespace

bool SignalProcessProbe::isRunning(pid_t pid) const {
    if (pid < 1 || ::kill(pid, 0) != 0) return false;
    const char state = stateOf(pid);
    return state != 'Z' && state != 'X';
}

}  // namespace nuvek
