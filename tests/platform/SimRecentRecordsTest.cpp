/*
 * Fills bounded records of the simulated platform through one shared test. recordsOf builds a
 * table in which each row pairs a way to add entry number i with a way to read the kept entries
 * back as numbers. The number travels through the real call as a key code, a process identifier or
 * a decimal text, so the test can compare plain integers without knowing the class behind a row.
 * The rows work on one shared Desktop, which must outlive the table.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "platform/sim/SimDesktop.h"
#include "platform/sim/SimKeyEventPoster.h"
#include "platform/sim/SimPasteboard.h"
#include "platform/sim/SimProcessRunner.h"
#include "platform/sim/SimWorkspace.h"

namespace nuvek {
namespace {

// The running program keeps these simulated classes for its whole session: every record it
// appends to per event must stop growing at its bound while the latest entries stay readable,
// oldest first.
struct Desktop {
    // Runs once the members below are built. The desktop is given the pasteboard because the
    // pasted texts row puts a string on it and expects to find that string in the desktop's own
    // record.
    Desktop() {
        desktop->setPasteboard(pasteboard);
        RunningApplication front;
        front.localizedName = "Front";
        front.isActive = true;
        (void)workspace->addRunning(front);
    }

    // The order of these members matters: the desktop's initializer reads workspace and the
    // runner's reads desktop, and members are built in the order they are declared.
    std::shared_ptr<SimWorkspace> workspace = std::make_shared<SimWorkspace>();
    std::shared_ptr<SimDesktop> desktop = std::make_shared<SimDesktop>(workspace);
    std::shared_ptr<SimPasteboard> pasteboard = std::make_shared<SimPasteboard>();
    SimKeyEventPoster poster;
    SimProcessRunner runner{desktop, nullptr};
};

// One record: how to add entry number i, and the numbers of the entries it keeps, in order.
struct Record {
    const char* name;
    // The bound comes from the class under test, so the expected numbers follow when it changes.
    std::size_t kept;
    // One call must leave exactly one entry in the record, or the numbers read back would not be
    // consecutive.
    std::function<void(int)> add;
    std::function<std::vector<int>()> numbers;
};

// Keeps the order in which the record returns its entries and does not sort, so a record that
// answers in the wrong order fails the comparison.
template <class Entry, class Number>
std::vector<int> numbersOf(const std::vector<Entry>& entries, Number number) {
    std::vector<int> numbers;
    for (const Entry& entry : entries) numbers.push_back(number(entry));
    return numbers;
}

// std::stoi throws on a text that does not start with a number, so a foreign entry fails the test
// instead of passing as some number.
int parsed(const std::string& text) {
    return std::stoi(text);
}

// The lambdas outlive this call. They reach the desktop through the reference d, which stays valid
// as long as the caller's object, while the local gone is copied into the two rows that need it.
std::vector<Record> recordsOf(Desktop& d) {
    const AXElement gone{1, 999};  // answers with an error, and is recorded all the same
    constexpr std::int64_t keyV = 9;
    constexpr std::uint64_t command = 0x100000;
    return {
        {"posted key events", SimKeyEventPoster::postedKept,
         [&](int i) { (void)d.poster.post(InputEvent::keyboard(EventType::keyDown, i, 0)); },
         [&] {
             return numbersOf(d.poster.posted(),
                              [](const InputEvent& e) { return static_cast<int>(e.keyCode); });
         }},
        {"process requests", SimProcessRunner::requestsKept,
         [&](int i) {
             (void)d.runner.run({"/sim/tool", {std::to_string(i)}}, std::nullopt);
         },
         [&] {
             return numbersOf(d.runner.requests(),
                              [](const ProcessRequest& r) { return parsed(r.arguments.at(0)); });
         }},
        {"osascript texts", SimProcessRunner::requestsKept,
         [&](int i) {
             // The script text is the argument after -e, and scripts() gives back that text alone,
             // so parsed can read the entry directly.
             const std::string osascript(SimProcessRunner::osascriptPath);
             (void)d.runner.run({osascript, {"-e", std::to_string(i)}}, std::nullopt);
         },
         [&] { return numbersOf(d.runner.scripts(), parsed); }},
        {"pasted texts", SimDesktop::recordsKept,
         [&](int i) {
             (void)d.pasteboard->setString(std::to_string(i));
             // The string is set before the key event, since entry i has to carry the text that
             // lies on the pasteboard when the paste arrives.
             d.desktop->handleKeyEvent(InputEvent::keyboard(EventType::keyDown, keyV, command));
         },
         [&] {
             return numbersOf(d.desktop->pastedTexts(),
                              [](const auto& pasted) { return parsed(pasted.second); });
         }},
        {"closed tabs", SimDesktop::recordsKept,
         [&](int i) {
             // The tab is closed in an application found by name, so each round lists one named i
             // and terminates it afterwards; otherwise the running applications would pile up over
             // the rounds.
             RunningApplication browser;
             browser.localizedName = std::to_string(i);
             const std::int32_t pid = d.workspace->addRunning(browser);
             EXPECT_TRUE(d.desktop->closeActiveTab(std::to_string(i)));
             d.workspace->terminate(pid);
         },
         [&] { return numbersOf(d.desktop->closedTabs(), parsed); }},
        {"Accessibility writes", SimDesktop::recordsKept,
         [&, gone](int i) { (void)d.desktop->setAttributeValue(gone, std::to_string(i), true); },
         [&] {
             return numbersOf(d.desktop->writes(), [](const SimDesktop::AttributeWrite& w) {
                 return parsed(w.attribute);
             });
         }},
        {"Accessibility actions", SimDesktop::recordsKept,
         [&, gone](int i) { (void)d.desktop->performAction(gone, std::to_string(i)); },
         [&] {
             return numbersOf(d.desktop->actions(),
                              [](const SimDesktop::ActionCall& a) { return parsed(a.action); });
         }},
        {"activation requests", SimWorkspace::requestsKept,
         [&](int i) { (void)d.workspace->activate(i, {}); },
         [&] {
             // The process identifiers are merely the entry numbers. A request is recorded whether
             // or not such an application is running.
             return numbersOf(d.workspace->activationRequests(),
                              [](const SimWorkspace::ActivationRequest& r) { return r.pid; });
         }},
        {"hide requests", SimWorkspace::requestsKept, [&](int i) { (void)d.workspace->hide(i); },
         [&] {
             return numbersOf(d.workspace->hideRequests(), [](std::int32_t pid) { return pid; });
         }},
        {"unhide requests", SimWorkspace::requestsKept,
         [&](int i) { (void)d.workspace->unhide(i); },
         [&] {
             return numbersOf(d.workspace->unhideRequests(), [](std::int32_t pid) { return pid; });
         }},
        {"open requests", SimWorkspace::requestsKept,
         [&](int i) {
             // Nothing is installed under this path; the request is recorded all the same, and the
             // completion ignores its result.
             d.workspace->openApplication(std::to_string(i), {},
                                          [](Expected<RunningApplication>) {});
         },
         [&] {
             return numbersOf(d.workspace->openRequests(), [](const SimWorkspace::OpenRequest& r) {
                 return parsed(r.bundleURL.string());
             });
         }},
    };
}

TEST(SimRecentRecords, EachRecordKeepsItsLatestEntriesInOrderAndStopsGrowing) {
    // Declared before the table because the rows refer to it. All rows share it, and each starts
    // counting at 0, so a row passes only if the earlier ones left its record empty.
    Desktop desktop;
    for (const Record& record : recordsOf(desktop)) {
        SCOPED_TRACE(record.name);
        // Below the bound nothing may be dropped. This needs a bound of at least 3.
        for (int i = 0; i < 3; ++i) record.add(i);
        EXPECT_EQ(record.numbers(), (std::vector<int>{0, 1, 2}));

        // Past the bound twice over, ending mid-ring, so that a wrong start of the oldest shows.
        const int added = static_cast<int>(2 * record.kept + record.kept / 3);
        for (int i = 3; i < added; ++i) record.add(i);
        // With a bound of 30, added is 60 + 10 = 70: entries 0 to 69 went in, and 40 to 69 must
        // remain. The oldest then lies at slot 70 % 30 = 10 of a ring, not at slot 0.
        std::vector<int> latest(record.kept);
        std::iota(latest.begin(), latest.end(), added - static_cast<int>(record.kept));
        EXPECT_EQ(record.numbers(), latest);
    }
}

}  // namespace
}  // namespace nuvek
