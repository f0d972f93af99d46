#pragma once

namespace nuvek {

// Secure keyboard entry (IsSecureEventInputEnabled): while some application has it on, event
// taps see no key events. Thread-safe.
class SecureInput {
  public:
    virtual ~SecureInput() = default;

    virtual bool isEnabled() const = 0;
};

}  // namespace nuvek
