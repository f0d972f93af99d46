#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/PowerAssertions.h"

namespace nuvek {

// Records every declaration and release in order, hands out ids from 1, renews a held id under
// the same id, and refuses while told to. Main thread only.
class SimPowerAssertions final : public PowerAssertions {
  public:
    struct Call {
        enum class Kind { declare, release };
        Kind kind = Kind::declare;
        std::string name;                     // declare only
        std::uint32_t id = 0;                 // declare: the held id passed in; release: the id
        std::optional<std::uint32_t> result;  // declare: the id given, none when refused
        bool operator==(const Call&) const = default;
    };

    std::optional<std::uint32_t> declareUserActivity(std::string_view name,
                                                     std::uint32_t heldID) override {
        std::optional<std::uint32_t> result;
        if (!refusing_) {
            result = heldID != 0 && isHeld(heldID) ? heldID : nextID_++;
            if (*result != heldID) held_.push_back(*result);
        }
        calls_.push_back(Call{Call::Kind::declare, std::string(name), heldID, result});
        return result;
    }
    void release(std::uint32_t id) override {
        std::erase(held_, id);
        calls_.push_back(Call{Call::Kind::release, "", id, std::nullopt});
    }

    void setRefusing(bool refusing) { refusing_ = refusing; }
    const std::vector<Call>& calls() const { return calls_; }
    // The ids declared and not released, in the order given.
    const std::vector<std::uint32_t>& held() const { return held_; }
    bool isHeld(std::uint32_t id) const {
        return std::find(held_.begin(), held_.end(), id) != held_.end();
    }

  private:
    bool refusing_ = false;
    std::uint32_t nextID_ = 1;
    std::vector<Call> calls_;
    std::vector<std::uint32_t> held_;
};

}  // namespace nuvek
