/*
 * Runs the built program as a child process with a private home folder on a chosen X display, and
 * lets a test follow it through its log file. Rules, phrases and extra environment have to be set
 * before the start, which then waits for a marker in the log. The runner's callback and the
 * waiting test share an end flag under a mutex, so waits give up early once the process has ended.
 * The destructor stops whatever still runs.
 */
#pragma once

#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/linux/PosixProcessRunner.h"
#include "support/TemporaryFolder.h"

namespace nuvek::test {

// The real nuvek-hotkeys, built beside the tests, started on a given X display in a home of its
// own (rules and phrases written there first), with no session bus, so that no other copy
// answers for it.
class ProgramOnX11 {
  public:
    // Starts from the running test binary, so the working directory does not matter. Two steps up
    // lead from build/tests/runner to build, where the program is expected.
    static std::filesystem::path programPath() {
        return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() /
               "nuvek-hotkeys";
    }

    ProgramOnX11(const TemporaryFolder& folder, const std::string& displayName)
        : home_(folder.path() / "home") {
        std::filesystem::create_directories(dataFolder());
        request_.executable = programPath().string();
        request_.discardOutput = true;
        request_.extraEnvironment = {{"HOME", home_.string()},
                                     {"DISPLAY", displayName},
                                     {"NUVEK_DESKTOP", "x11"},
                                     {"NUVEK_DIAGNOSTICS", "1"},
                                     {"QT_QPA_PLATFORM", "offscreen"},
                                     {"DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent"}};
    }
    ~ProgramOnX11() { stop(); }

    std::filesystem::path dataFolder() const {
        return home_ / "Library" / "Application Support" / "nuvek-hotkeys";
    }
    std::string eventsLog() const {
        return readTextFile(home_ / "Library" / "Logs" / "nuvek-hotkeys" / "events.log");
    }
    void setEnvironment(const std::string& name, const std::string& value) {
        request_.extraEnvironment[name] = value;
    }
    void writeRules(const std::string& json) const {
        writeTextFile(dataFolder() / "shortcuts.json", json);
    }
    void writePhrases(const std::string& json) const {
        writeTextFile(dataFolder() / "phrases.json", json);
    }

    // Starts it and waits until the events log holds `ready` (its hot keys are registered).
    bool start(const std::string& ready = " hotkey_register ") {
        // The callback keeps its own share of the state and does not capture this, so the flag and
        // its mutex stay alive even if it runs after the object is gone.
        auto state = state_;
        const auto started = runner_.start(request_, [state](ProcessResult) {
            std::lock_guard guard(state->mutex);
            state->ended = true;
        });
        if (!started) return false;
        pid_ = *started;
        return waitFor([&] { return eventsLog().find(ready) != std::string::npos; });
    }
    bool ended() const {
        std::lock_guard guard(state_->mutex);
        return state_->ended;
    }
    void stop() {
        // pid_ is 0 before a successful start and after a stop, so repeated calls do nothing. The
        // guard also matters because kill with pid 0 would signal the whole process group of the
        // test.
        if (pid_ <= 0) return;
        if (!ended()) ::kill(pid_, SIGTERM);
        waitFor([this] { return ended(); });
        pid_ = 0;
    }

    // Waits in real time, up to `seconds`, for another process to get somewhere.
    bool waitFor(const std::function<bool()>& done, double seconds = 20) const {
        const auto deadline = std::chrono::steady_clock::now() +
                              std::chrono::milliseconds(static_cast<int>(seconds * 1000));
        while (!done()) {
            // The condition is asked once more because it may have come true after the check
            // above, for instance when the process wrote its last line and then ended.
            if (ended() || std::chrono::steady_clock::now() > deadline) return done();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    }

  private:
    struct State {
        mutable std::mutex mutex;  // guards ended
        bool ended = false;
    };
    std::filesystem::path home_;
    PosixProcessRunner runner_;
    ProcessRequest request_;
    std::shared_ptr<State> state_ = std::make_shared<State>();
    pid_t pid_ = 0;
};

// One rule of "shortcuts.json".
inline std::string ruleJson(const std::string& id, const std::string& key,
                            const std::string& modifiers, const std::string& action,
                            const std::string& target) {
    std::string quotedModifiers;
    std::size_t start = 0;
    while (start < modifiers.size()) {
        const auto space = modifiers.find(' ', start);
        // For "control shift" the first space is at 7, which gives "control" and a new start of 8.
        // No further space is found then, and the huge length is cut to the rest, "shift". An
        // empty string skips the loop and leaves an empty list.
        const std::string word = modifiers.substr(start, space - start);
        quotedModifiers += (quotedModifiers.empty() ? "\"" : ", \"") + word + "\"";
        start = space == std::string::npos ? modifiers.size() : space + 1;
    }
    // The arguments go in as they are, without escaping, so they must not contain quotes or
    // backslashes.
    return R"({"id": ")" + id + R"(", "name": ")" + id + R"(", "scope": "全局", "key": ")" + key +
           R"(", "modifiers": [)" + quotedModifiers + R"(], "action": ")" + action +
           R"(", "target": ")" + target + R"(", "enabled": true, "note": ""})";
}

}  // namespace nuvek::test
