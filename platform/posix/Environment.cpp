#include "platform/Environment.h"

#include <cstdlib>

namespace nuvek {

EnvironmentLookup processEnvironment() {
    return [](const std::string& name) -> std::optional<std::string> {
        // getenv is safe against concurrent getenv; the program never calls setenv after start.
        const char* value = std::getenv(name.c_str());
        if (!value) return std::nullopt;
        return std::string(value);
    };
}

}  // namespace nuvek
