/*
 * Wires a ClassicTabSwitcher to the simulated services and drives it with posted key events and
 * hand-run queues. What the engine reports through its callbacks collects in the fixture's vectors
 * and counter, which the tests read. Input only reaches the taps; scans wait until finishScans
 * runs them, and main queue work until that or runMain.
 */
#include "support/switcher/SwitcherFixture.h"

#include "shell/AppDiagnostics.h"
#include "support/EventsLogLines.h"

namespace nuvek::test {

SwitcherFixture::SwitcherFixture() {
    // The log is configured before the engine exists, so events from its construction are caught
    // too.
    AppDiagnostics::configure(inlineEventsLog(time.clock, folder.paths()));
    workspace->setClock(time.clock);
    makeEngine(scans);
}

void SwitcherFixture::makeEngine(std::shared_ptr<SerialQueue> queue) {
    // The old engine goes before the new one is built, so two never share the taps and services.
    // The recorded states and notices are kept.
    engine_.reset();
    ClassicTabSwitcher::Services services;
    services.clock = time.clock;
    // An aliasing pointer with an empty owner: it points at the fixture's queue but never deletes
    // it, so the queue has to outlive the engine.
    services.mainQueue = std::shared_ptr<MainQueue>(std::shared_ptr<void>(), &time.queue);
    services.accessibility = trust;
    services.inputMonitoring = inputMonitoring;
    services.secureInput = secureInput;
    services.eventTaps = taps;
    services.threads = threads;
    services.candidateQueue = std::move(queue);
    services.windowAccess = access;
    services.collationLocale = "en_US";
    ClassicTabSwitcher::Callbacks callbacks;
    // States and times grow together, so stateTimes[i] belongs to states[i].
    callbacks.onStateChange = [this](const ClassicTabSwitcherHUDState& s) {
        states.push_back(s);
        stateTimes.push_back(time.now());
    };
    callbacks.onNotice = [this](const std::string& text) { notices.push_back(text); };
    callbacks.cancelAppForegroundRepair = [this](const RunningApplication& app,
                                                 std::string_view reason) {
        handedBack.emplace_back(app.processIdentifier, std::string(reason));
    };
    callbacks.revealSelfApp = [this] {
        ++selfRevealRequests;
        return true;
    };
    engine_ = std::make_unique<ClassicTabSwitcher>(std::move(services), std::move(callbacks));
}

SwitcherFixture::~SwitcherFixture() {
    // The engine goes first, while the log and the members its callbacks write to still exist.
    engine_.reset();
    AppDiagnostics::reset();
}

void SwitcherFixture::startAndScan() {
    // A failed ASSERT leaves only this method: the scans stay undrained and the calling test goes
    // on.
    ASSERT_EQ(engine().start(), ClassicTabSwitcherStartResult::running());
    finishScans();
}

bool SwitcherFixture::tab(std::uint64_t flags, std::int64_t autorepeat) {
    return taps->post(InputEvent::keyboard(EventType::keyDown, 48, flags, autorepeat));
}

bool SwitcherFixture::escape() {
    return taps->post(InputEvent::keyboard(EventType::keyDown, 53, 0));
}

void SwitcherFixture::modifiers(std::uint64_t flags) {
    static_cast<void>(taps->post(InputEvent::keyboard(EventType::flagsChanged, 55, flags)));
}

// With two tabs this posts one modifier change and two Tab presses, then runs the main queue once.
// The modifier stays down; a test releases it with its own modifiers call.
void SwitcherFixture::holdAndTab(std::uint64_t modifier, int tabs) {
    modifiers(modifier);
    for (int i = 0; i < tabs; ++i) static_cast<void>(tab(modifier));
    runMain();
}

void SwitcherFixture::finishScans() {
    // Scans and main queue work can each cause more of the other. The main queue runs only when no
    // scan was drained, and the loop ends once both report 0 in the same pass.
    while (scans->drain() > 0 || time.queue.runReady() > 0) {
    }
}

std::vector<std::string> SwitcherFixture::candidateTitles() const {
    std::vector<std::string> titles;
    for (const auto& c : engine_->candidateCache()) titles.push_back(c->displayTitle());
    return titles;
}

std::vector<std::string> SwitcherFixture::events(std::string_view name) const {
    return eventsLogLines(name);
}

std::vector<std::string> SwitcherFixture::eventNames() const {
    return eventsLogNames();
}

}  // namespace nuvek::test
