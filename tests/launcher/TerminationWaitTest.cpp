/*
 * Checks how long the model waits for applications to quit, without any real time passing. The
 * model's sleeper advances a virtual clock, the simulated workspace ends applications by that same
 * clock, and a second clock adds a shift to play the user changing the time of day. Each table row
 * asks its applications to quit, runs the wait, and then compares the answer, the recorded pauses
 * and the virtual time spent.
 */
#include <atomic>
#include <chrono>

#include "support/model/DispatchAccess.h"
#include "support/model/DispatchFixture.h"

namespace nuvek::test {
namespace {

using Access = AppModelTestAccess;
using namespace std::chrono_literals;

// Uptime from the virtual clock, and a wall clock the user may turn meanwhile.
class TurnableClock final : public Clock {
  public:
    explicit TurnableClock(std::shared_ptr<ManualClock> base) : base_(std::move(base)) {}
    std::int64_t uptimeNanos() const override { return base_->uptimeNanos(); }
    // The shift reaches the wall time alone. Uptime above stays unshifted, which lets a test pull
    // the two apart.
    WallTime now() const override { return base_->now() + std::chrono::nanoseconds(shift_.load()); }
    void turn(std::chrono::nanoseconds by) { shift_ += by.count(); }

  private:
    std::shared_ptr<ManualClock> base_;
    std::atomic<std::int64_t> shift_{0};
};

// Sleeps on virtual time and turns the wall clock during the first pause.
class TurningSleeper final : public Sleeper {
  public:
    TurningSleeper(std::shared_ptr<ManualClock> base, std::shared_ptr<TurnableClock> wall)
        : base_(std::move(base)), wall_(std::move(wall)) {}
    // The order matters: the emptiness test must come before the pause is recorded, or the clock
    // would never be turned. Time moves first, so the turn lands at the end of the first pause.
    void sleep(double seconds) override {
        base_->advance(seconds);
        if (pauses.empty()) wall_->turn(turnBy);
        pauses.push_back(seconds);
    }

    std::chrono::nanoseconds turnBy{0};
    std::vector<double> pauses;

  private:
    std::shared_ptr<ManualClock> base_;
    std::shared_ptr<TurnableClock> wall_;
};

class TerminationWait : public DispatchFixture {
  protected:
    // The workspace gets the unshifted clock, so turning the wall clock doesn't change when an
    // application ends.
    TerminationWait() { workspace->setClock(time.clock); }

    AppModel& waitingModel() {
        AppModelEnvironment env = desktopEnvironment(true);
        env.clock = wall;
        env.sleeper = pauses;
        return makeDesktopModel(std::move(env));
    }
    // A running application that ends this many seconds after it is asked to (never: none).
    RunningApplication running(std::optional<double> quitsAfter) {
        // The request to quit is made here, so the delay counts from this call and not from the
        // start of the wait. A delay of 0.0 is still a value and takes the first branch; an empty
        // optional means that the application stays.
        RunningApplication app;
        app.bundleIdentifier = "com.example.notes";
        app.processIdentifier = workspace->addRunning(app);
        if (quitsAfter) {
            workspace->setQuitAnswer(app.processIdentifier, SimWorkspace::QuitAnswer::afterDelay,
                                     *quitsAfter);
        } else {
            workspace->setQuitAnswer(app.processIdentifier, SimWorkspace::QuitAnswer::never);
        }
        EXPECT_TRUE(workspace->requestTerminate(app.processIdentifier));
        return app;
    }

    // Declared before the sleeper, which takes it in its initialiser. Members are initialised in
    // this order, after the base class that supplies the time.
    std::shared_ptr<TurnableClock> wall = std::make_shared<TurnableClock>(time.clock);
    std::shared_ptr<TurningSleeper> pauses = std::make_shared<TurningSleeper>(time.clock, wall);
};

TEST_F(TerminationWait, FollowsTheWallClockCappedByUptime) {
    // The pause counts come from steps of 0.05 seconds. An application ending at 0.3 is seen after
    // 6 pauses, and a full 2.5 seconds takes 50. Setting the wall clock an hour back leaves 50,
    // since uptime caps the wait, while 10 seconds forward passes the deadline after the first
    // pause.
    const struct {
        const char* what;
        std::vector<std::optional<double>> quitsAfter;  // one application each
        double timeout;
        std::chrono::nanoseconds turn;
        bool ended;
        std::size_t pauses;
    } cases[] = {
        {"no applications: done at once", {}, 2.5, 0ns, true, 0},
        {"every one ends in time", {0.0, 0.3}, 2.5, 0ns, true, 6},
        {"one never ends", {0.0, std::nullopt}, 2.5, 0ns, false, 50},
        // Looked at 0, 0.05 and 0.10; it ends at 0.13, within the pause past the deadline.
        {"an end during the last pause is too late", {0.13}, 0.12, 0ns, false, 3},
        {"a clock set back cannot stretch the wait", {std::nullopt}, 2.5, -1h, false, 50},
        {"a clock set forward ends it early", {std::nullopt}, 2.5, 10s, false, 1},
        // Not even looked at: the application has ended already.
        {"a zero time-out", {0.0}, 0.0, 0ns, false, 0},
        {"a negative time-out", {0.0}, -1.0, 0ns, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AppModel& m = waitingModel();
        std::vector<RunningApplication> apps;
        for (const auto& quitsAfter : c.quitsAfter) apps.push_back(running(quitsAfter));
        // The sleeper is shared by all rows, and it turns the clock only while this list is empty.
        // Without clearing it, later rows would not turn the clock and would count old pauses.
        pauses->pauses.clear();
        pauses->turnBy = c.turn;
        const double start = time.now();

        EXPECT_EQ(Access::waitForTermination(m, apps, c.timeout), c.ended);
        EXPECT_EQ(pauses->pauses, std::vector<double>(c.pauses, 0.05));
        // Adding 0.05 many times gathers rounding errors, hence the tolerance.
        EXPECT_NEAR(time.now() - start, 0.05 * static_cast<double>(c.pauses), 1e-9);
        // Takes back the turn made in the first pause, so the next row starts with both clocks in
        // step. The rows with a turn all expect at least one pause, so there is a turn to undo.
        wall->turn(-c.turn);
    }
}

TEST_F(TerminationWait, EndsWithoutASleeperToo) {
    AppModelEnvironment env = desktopEnvironment(true);
    env.sleeper = nullptr;
    AppModel& m = makeDesktopModel(std::move(env));
    const RunningApplication app = running(std::nullopt);
    const double start = time.now();

    // With no sleeper nothing moves the virtual clock, so a loop that waited for its deadline
    // would not end. The call has to give up with false at the starting time.
    EXPECT_FALSE(Access::waitForTermination(m, {app}, 2.5));
    EXPECT_EQ(time.now(), start);
}

}  // namespace
}  // namespace nuvek::test
