#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace nuvek {

// The model's one "will change" signal. Every published field emits it just before it stores a
// new value; the UI subscribes once and schedules a single refresh. Main thread only.
class WillChangeSignal {
  public:
    using Handler = std::function<void()>;

    // Ends the subscription when destroyed; may outlive the signal.
    class Subscription {
      public:
        Subscription() = default;
        Subscription(std::weak_ptr<std::vector<std::pair<std::uint64_t, Handler>>> handlers,
                     std::uint64_t id)
            : handlers_(std::move(handlers)), id_(id) {}
        Subscription(Subscription&& other) noexcept
            : handlers_(std::move(other.handlers_)), id_(std::exchange(other.id_, 0)) {}
        Subscription& operator=(Subscription&& other) noexcept {
            if (this != &other) {
                reset();
                handlers_ = std::move(other.handlers_);
                id_ = std::exchange(other.id_, 0);
            }
            return *this;
        }
        Subscription(const Subscription&) = delete;
        Subscription& operator=(const Subscription&) = delete;
        ~Subscription() { reset(); }

        void reset() {
            if (auto handlers = handlers_.lock(); handlers && id_ != 0) {
                std::erase_if(*handlers, [this](const auto& entry) { return entry.first == id_; });
            }
            id_ = 0;
        }

      private:
        std::weak_ptr<std::vector<std::pair<std::uint64_t, Handler>>> handlers_;
        std::uint64_t id_ = 0;
    };

    [[nodiscard]] Subscription subscribe(Handler handler) {
        const std::uint64_t id = nextId_++;
        handlers_->emplace_back(id, std::move(handler));
        return Subscription(handlers_, id);
    }

    void emit() {
        ++emitCount_;
        // A handler may subscribe or unsubscribe while we walk: walk a copy.
        const auto snapshot = *handlers_;
        for (const auto& [id, handler] : snapshot) handler();
    }

    std::uint64_t emitCount() const { return emitCount_; }

  private:
    std::shared_ptr<std::vector<std::pair<std::uint64_t, Handler>>> handlers_ =
        std::make_shared<std::vector<std::pair<std::uint64_t, Handler>>>();
    std::uint64_t nextId_ = 1;
    std::uint64_t emitCount_ = 0;
};

}  // namespace nuvek
