#pragma once

#include <string>

namespace nuvek {

// Finds a function of a shared library by name at run time (dlopen, dlsym). A library once
// opened stays open for the life of the process, so a function found stays callable.
class DynamicLoader {
  public:
    using Function = void (*)();

    virtual ~DynamicLoader() = default;

    // The function `symbol` of the library at `path`; null when the library cannot be opened
    // or lacks the symbol. Reports nothing either way.
    virtual Function lookUp(const std::string& path, const std::string& symbol) = 0;
};

}  // namespace nuvek
