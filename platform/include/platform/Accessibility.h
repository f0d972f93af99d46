#pragma once

namespace nuvek {

// The Accessibility permission of this process (AXIsProcessTrusted). Event taps that may swallow
// events, and reading other applications' windows, need it.
class Accessibility {
  public:
    virtual ~Accessibility() = default;

    // Thread-safe; read fresh on every call, the user may grant or revoke it at any time.
    virtual bool isProcessTrusted() const = 0;
};

}  // namespace nuvek
