#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/linux/PlistUserDefaults.h"
#include "platform/linux/SystemClock.h"
#include "shell/AppDiagnostics.h"

namespace nuvek::bench {

// The machine's clock, which the bench may move on by whole seconds: a second passes between two
// presses of the same rule, so that none is debounced, without waiting for it.
class SkippingClock final : public Clock {
  public:
    std::int64_t uptimeNanos() const override {
        return system_.uptimeNanos() + skipped_.load(std::memory_order_relaxed);
    }
    WallTime now() const override {
        return system_.now() + std::chrono::duration_cast<WallTime::duration>(
                                   std::chrono::nanoseconds(skipped_.load()));
    }
    void skipSecond() { skipped_.fetch_add(1'000'000'000, std::memory_order_relaxed); }

  private:
    SystemClock system_;
    std::atomic<std::int64_t> skipped_{0};
};

// The events log as the program configures it (the facility's own writer) in a sandboxed home,
// switched on or off. Answers the user defaults it is kept in, which the model shares.
inline auto configureProgramEventsLog(const Paths& paths, std::shared_ptr<const Clock> clock,
                                      bool on) {
    auto defaults = PlistUserDefaults::open(paths, PlistUserDefaults::standardDomain);
    defaults->set(AppDiagnostics::enabledDefaultsKey, PlistValue(on));
    AppDiagnostics::configure(
        {.defaults = defaults,
         .clock = std::move(clock),
         .paths = paths,
         .environment = [](const std::string&) { return std::optional<std::string>(); },
         .queue = nullptr});
    return defaults;
}

inline double percentile(std::vector<double>& values, double fraction) {
    const auto index = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1));
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(index),
                     values.end());
    return values[index];
}

}  // namespace nuvek::bench
