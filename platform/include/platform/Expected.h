#pragma once

#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace nuvek {

// A failure that leaves a platform call: a Chinese description fit for the status line, plus
// the system error number when one caused it (0 otherwise).
struct Error {
    std::string description;
    int code = 0;
    bool operator==(const Error&) const = default;
};

// A value or the error that prevented it. Nothing in the platform layer throws. A subsystem
// whose failures carry more than a text names its own error type.
template <class T, class E = Error>
class [[nodiscard]] Expected {
  public:
    Expected(T value) : state_(std::move(value)) {}
    Expected(E error) : state_(std::move(error)) {}

    bool hasValue() const { return state_.index() == 0; }
    explicit operator bool() const { return hasValue(); }
    const T& value() const& { return std::get<0>(state_); }
    T& value() & { return std::get<0>(state_); }
    T&& value() && { return std::get<0>(std::move(state_)); }
    const T& operator*() const& { return value(); }
    const T* operator->() const { return &value(); }
    const E& error() const { return std::get<1>(state_); }

  private:
    std::variant<T, E> state_;
};

// Success, or the error of an operation that yields nothing.
class [[nodiscard]] Status {
  public:
    Status() = default;
    Status(Error error) : error_(std::move(error)) {}
    static Status ok() { return {}; }

    bool isOk() const { return !error_.has_value(); }
    explicit operator bool() const { return isOk(); }
    const Error& error() const { return *error_; }

  private:
    std::optional<Error> error_;
};

}  // namespace nuvek
