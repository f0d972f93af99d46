#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <variant>

namespace nuvek {

// A value of a notification's user info: text, number or truth value.
using NotificationValue = std::variant<std::string, double, bool>;
using UserInfo = std::map<std::string, NotificationValue>;

struct Notification {
    std::string name;
    UserInfo userInfo;
};

// Keeps one observation alive; destroying it (or remove()) ends the observation. Safe to outlive
// the centre it came from.
class ObserverToken {
  public:
    ObserverToken() = default;
    explicit ObserverToken(std::function<void()> remover) : remover_(std::move(remover)) {}
    ObserverToken(ObserverToken&& other) noexcept : remover_(std::exchange(other.remover_, {})) {}
    ObserverToken& operator=(ObserverToken&& other) noexcept {
        if (this != &other) {
            remove();
            remover_ = std::exchange(other.remover_, {});
        }
        return *this;
    }
    ObserverToken(const ObserverToken&) = delete;
    ObserverToken& operator=(const ObserverToken&) = delete;
    ~ObserverToken() { remove(); }

    void remove() {
        if (auto remover = std::exchange(remover_, {})) remover();
    }
    bool isActive() const { return static_cast<bool>(remover_); }

  private:
    std::function<void()> remover_;
};

// Delivers named notifications to observers of that name, synchronously on the posting thread.
class NotificationCenter {
  public:
    using Handler = std::function<void(const Notification&)>;

    virtual ~NotificationCenter() = default;
    virtual void post(const std::string& name, const UserInfo& userInfo = {}) = 0;
    [[nodiscard]] virtual ObserverToken addObserver(const std::string& name, Handler handler) = 0;
};

}  // namespace nuvek
