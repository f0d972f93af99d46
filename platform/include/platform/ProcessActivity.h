#pragma once

#include <optional>
#include <string>

namespace nuvek {

// A declared process activity (for example "keep the system awake"): the activity lasts as long
// as its handle, and ends when the handle is destroyed.
class ProcessActivity {
  public:
    virtual ~ProcessActivity() = default;

    // Why the system does not honour the activity (a Chinese text), none while it does. Some
    // systems can refuse what the activity asks (an idle-sleep lock, for one); the handle still
    // stands for the activity the caller began, and ending it is still the caller's.
    virtual std::optional<std::string> failure() const { return std::nullopt; }
};

}  // namespace nuvek
