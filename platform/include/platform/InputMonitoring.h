#pragma once

namespace nuvek {

// The Input Monitoring permission of this process (CGPreflightListenEventAccess and
// CGRequestListenEventAccess): whether it may listen to keyboard events of other applications.
class InputMonitoring {
  public:
    virtual ~InputMonitoring() = default;

    // Read fresh on every call; never asks the user.
    virtual bool preflight() const = 0;
    // May show the system's request; true only when access is granted by the time it returns.
    [[nodiscard]] virtual bool request() = 0;
};

}  // namespace nuvek
