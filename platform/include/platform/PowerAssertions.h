#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace nuvek {

// Declarations of user activity that keep the display awake: no dimming, no lock, no screen
// saver while they last. Main thread only.
class PowerAssertions {
  public:
    virtual ~PowerAssertions() = default;

    // Declares user activity under `name`. `heldID` is the id of an earlier declaration still
    // held (0 for none): it is renewed under the same id. The id now held, or none when the
    // system refused (the caller keeps what it held and tries again later).
    [[nodiscard]] virtual std::optional<std::uint32_t> declareUserActivity(
        std::string_view name, std::uint32_t heldID) = 0;
    // Ends the declaration with this id; an unknown id is ignored.
    virtual void release(std::uint32_t id) = 0;
};

}  // namespace nuvek
