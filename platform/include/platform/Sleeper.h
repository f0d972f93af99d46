#pragma once

namespace nuvek {

// Blocks the calling thread for a span: the few places that must pause briefly (waiting for a
// window to settle). On virtual time the span passes at once.
class Sleeper {
  public:
    virtual ~Sleeper() = default;

    virtual void sleep(double seconds) = 0;
};

}  // namespace nuvek
