#pragma once

#include <memory>

#include "AppModel.h"
#include "platform/sim/SimDesktop.h"
#include "platform/sim/SimKeyEventPoster.h"
#include "platform/sim/SimProcessRunner.h"
#include "platform/sim/SimSleeper.h"
#include "support/ModelFixture.h"

namespace nuvek::test {

// A model on the simulated desktop: windows, displays, key events (wired to the desktop and its
// pasteboard), child processes and sleeps, all on virtual time in a temporary home. The events
// log is on and written at once, so that tests can read back what happened and when.
class DesktopModelFixture : public ModelFixture {
  protected:
    DesktopModelFixture();
    ~DesktopModelFixture() override;

    // environment() with the simulated desktop in it; the key-event poster only when asked, so
    // that a model without one never posts keys.
    AppModelEnvironment desktopEnvironment(bool withKeyEvents);
    // Creates the model on this environment; an earlier one goes once the new one stands.
    AppModel& makeDesktopModel(AppModelEnvironment env);
    AppModel& model() { return *model_; }
    void dropModel() { model_.reset(); }

    std::shared_ptr<SimDesktop> desktop =
        std::make_shared<SimDesktop>(workspace, accessibility, time.clock);
    std::shared_ptr<SimSleeper> sleeper = std::make_shared<SimSleeper>(time.clock);
    std::shared_ptr<SimKeyEventPoster> keys = std::make_shared<SimKeyEventPoster>();
    std::shared_ptr<SimProcessRunner> processes =
        std::make_shared<SimProcessRunner>(desktop, nullptr, time.clock);

  private:
    std::unique_ptr<AppModel> model_;
};

}  // namespace nuvek::test
