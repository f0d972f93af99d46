#include "platform/posix/DlopenDynamicLoader.h"

#include <dlfcn.h>

#include <cstring>

namespace nuvek {

DynamicLoader::Function DlopenDynamicLoader::lookUp(const std::string& path,
                                                    const std::string& symbol) {
    void* handle = dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (!handle) return nullptr;
    void* address = dlsym(handle, symbol.c_str());
    if (!address) return nullptr;
    // POSIX guarantees that a function's address survives the trip through void*.
    Function function = nullptr;
    static_assert(sizeof function == sizeof address);
    std::memcpy(&function, &address, sizeof function);
    return function;
}

}  // namespace nuvek
