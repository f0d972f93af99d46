/*
 * Starts a program with posix_spawn and makes sure it is reaped exactly once. The constructor
 * merges the environments and records the process id; ended() and stop() share that id and the
 * reaped flag, so either may come first and both may be repeated. findExecutable supplies the full
 * path that the constructor needs.
 */
#include "support/x11/ChildProgram.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

extern char** environ;

namespace nuvek::test {

ChildProgram::ChildProgram(const std::vector<std::string>& argv,
                           const std::map<std::string, std::string>& extra) {
    // Keyed by name, so an extra value replaces an inherited one: DISPLAY=:0 with an extra :99
    // leaves the single entry DISPLAY=:99.
    std::map<std::string, std::string> environment;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text(*entry);
        // Splits at the first sign only: A=b=c gives the name A and the value b=c.
        const auto equals = text.find('=');
        if (equals != std::string::npos)
            environment[text.substr(0, equals)] = text.substr(equals + 1);
    }
    for (const auto& [name, value] : extra) environment[name] = value;
    std::vector<std::string> envText;
    for (const auto& [name, value] : environment) envText.push_back(name + "=" + value);
    // Pointers are taken once envText is complete, as its growth could move the strings. The list
    // ends with a null pointer.
    std::vector<char*> envp;
    for (auto& text : envText) envp.push_back(text.data());
    envp.push_back(nullptr);
    std::vector<std::string> args = argv;
    std::vector<char*> argp;
    for (auto& arg : args) argp.push_back(arg.data());
    argp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // There is no $PATH search, and argv must not be empty. On failure pid_ stays 0, so started()
    // is false and ended() is true.
    if (posix_spawn(&pid, args.front().c_str(), &actions, nullptr, argp.data(), envp.data()) == 0) {
        pid_ = pid;
    }
    posix_spawn_file_actions_destroy(&actions);
}

ChildProgram::~ChildProgram() {
    stop();
}

bool ChildProgram::ended() {
    if (pid_ <= 0 || reaped_) return true;
    // WNOHANG makes this return 0 at once while the program still runs.
    if (::waitpid(pid_, nullptr, WNOHANG) == pid_) reaped_ = true;
    return reaped_;
}

void ChildProgram::stop() {
    // Once reaped, the id may belong to another process, and signalling id 0 would hit the test's
    // own process group.
    if (pid_ <= 0 || reaped_) return;
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
    reaped_ = true;
}

std::string findExecutable(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string rest = path ? path : "/usr/bin:/bin";
    while (!rest.empty()) {
        const auto colon = rest.find(':');
        const std::filesystem::path candidate = std::filesystem::path(rest.substr(0, colon)) / name;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
        // After the last folder the rest becomes empty, which ends the loop.
        rest = colon == std::string::npos ? "" : rest.substr(colon + 1);
    }
    return {};
}

}  // namespace nuvek::test
