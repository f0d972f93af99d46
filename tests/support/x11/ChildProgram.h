#pragma once

#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

namespace nuvek::test {

// A program a test starts and ends: its output goes nowhere, its environment is the test's plus
// `extra`; ended (SIGTERM, then waited for) when the value goes.
class ChildProgram {
  public:
    ChildProgram(const std::vector<std::string>& argv,
                 const std::map<std::string, std::string>& extra);
    ~ChildProgram();
    ChildProgram(const ChildProgram&) = delete;
    ChildProgram& operator=(const ChildProgram&) = delete;

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    // Whether it has ended (reaped here).
    bool ended();
    void stop();

  private:
    pid_t pid_ = 0;
    bool reaped_ = false;
};

// The full path of an executable on $PATH; empty when there is none.
std::string findExecutable(const std::string& name);

}  // namespace nuvek::test
