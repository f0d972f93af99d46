#pragma once

#include <functional>
#include <utility>

namespace nuvek {

// A view's handle on one value the model owns: reading gives the current value, writing
// replaces it. The model decides what either does once the value or the model is gone.
template <class T>
class TwoWayBinding {
  public:
    TwoWayBinding(std::function<T()> read, std::function<void(const T&)> write)
        : read_(std::move(read)), write_(std::move(write)) {}

    T get() const { return read_(); }
    void set(const T& value) const { write_(value); }

  private:
    std::function<T()> read_;
    std::function<void(const T&)> write_;
};

}  // namespace nuvek
