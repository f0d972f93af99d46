#pragma once

#include <cstdint>
#include <string>

namespace nuvek {

// The owner of one application's scheduled activation steps. `key` names the application
// ("bundle:" + identifier, else "pid:" + process id); `value` is unique for the run of the
// program. A token stays current while the model's table maps its key to its value; once
// superseded or dropped it never becomes current again, and the steps it owns do nothing.
struct AppActivationToken {
    std::string key;
    std::uint64_t value = 0;

    bool operator==(const AppActivationToken&) const = default;
};

}  // namespace nuvek
