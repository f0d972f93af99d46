#pragma once

#include <cstdint>
#include <utility>

#include "WillChangeSignal.h"

namespace nuvek {

// A published field of the model: assigning it emits the model's will-change signal, then
// stores. An equal value still emits, as observers expect. Reads are plain. Every write counts
// up `version()`, so a reader that derives something costly from the value can tell whether it
// is still current without comparing the value.
template <class T>
class Published {
  public:
    Published(WillChangeSignal& signal, T initial = T{})
        : signal_(&signal), value_(std::move(initial)) {}
    Published(const Published&) = delete;
    Published& operator=(const Published&) = delete;

    Published& operator=(T value) {
        signal_->emit();
        value_ = std::move(value);
        ++version_;
        return *this;
    }

    // Changes the value in place (one element of a list, one member of a struct): emits once.
    template <class Mutation>
    void mutate(Mutation&& mutation) {
        signal_->emit();
        std::forward<Mutation>(mutation)(value_);
        ++version_;
    }

    const T& get() const { return value_; }
    const T& operator*() const { return value_; }
    const T* operator->() const { return &value_; }
    operator const T&() const { return value_; }
    std::uint64_t version() const { return version_; }

  private:
    WillChangeSignal* signal_;
    T value_;
    std::uint64_t version_ = 0;
};

}  // namespace nuvek
