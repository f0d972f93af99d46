#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "app/StatusBar.h"
#include "platform/NotificationCenter.h"
#include "platform/ProcessActivities.h"
#include "platform/ProcessList.h"
#include "platform/ProcessRunner.h"
#include "platform/Screens.h"
#include "platform/linux/LocalNotificationCenter.h"

namespace nuvek::test {

// One ordered record of what the fakes below saw, shared between them.
using EventTrail = std::shared_ptr<std::vector<std::string>>;

// Delivers like the in-process centre and records posts, observations and their removal.
class RecordingNotificationCenter final : public NotificationCenter {
  public:
    RecordingNotificationCenter(std::string label, EventTrail trail)
        : label_(std::move(label)), trail_(std::move(trail)) {}

    void post(const std::string& name, const UserInfo& userInfo = {}) override {
        posted.push_back(Notification{name, userInfo});
        inner_.post(name, userInfo);
    }
    ObserverToken addObserver(const std::string& name, Handler handler) override {
        ++observerCounts[name];
        auto token = std::make_shared<ObserverToken>(inner_.addObserver(name, std::move(handler)));
        return ObserverToken([this, name, token, trail = trail_, label = label_] {
            trail->push_back("remove " + label + " " + name);
            --observerCounts[name];
            token->remove();
        });
    }

    std::vector<Notification> posted;
    std::map<std::string, int> observerCounts;

  private:
    std::string label_;
    EventTrail trail_;
    LocalNotificationCenter inner_;
};

// Displays the test arranges.
class FixedScreens final : public Screens {
  public:
    std::vector<ScreenInfo> screens() const override { return all; }
    std::optional<ScreenInfo> mainScreen() const override {
        if (all.empty()) return std::nullopt;
        return all.at(mainIndex);
    }
    std::vector<ScreenInfo> all;
    std::size_t mainIndex = 0;
};

// The status bar as plain values: the items it holds, in the order added.
class RecordingStatusBar final : public StatusBar {
  public:
    std::shared_ptr<StatusItem> addItem(std::string autosaveName, Perform perform) override {
        auto item = std::make_shared<StatusItem>(std::move(autosaveName));
        items.push_back(item);
        performers[item.get()] = std::move(perform);
        ++added;
        return item;
    }
    void removeItem(const std::shared_ptr<StatusItem>& item) override {
        std::erase(items, item);
        performers.erase(item.get());
    }
    // Chooses a menu entry or clicks the item.
    void choose(const StatusItem& item, MenuAction action) { performers.at (&item)(action); }

    std::vector<std::shared_ptr<StatusItem>> items;
    std::map<const StatusItem*, Perform> performers;
    int added = 0;
};

// Child processes that run until the test ends them.
class FakeProcessRunner final : public ProcessRunner {
  public:
    explicit FakeProcessRunner(EventTrail trail) : trail_(std::move(trail)) {}

    Expected<pid_t> start(const ProcessRequest& request, ExitHandler onExit) override {
        if (failStarts) return Error{"无法启动", 2};
        requests.push_back(request);
        const pid_t pid = nextPid++;
        running[pid] = std::move(onExit);
        return pid;
    }
    Expected<ProcessResult> run(const ProcessRequest&, std::optional<double>) override {
        return Error{"not here", 1};
    }
    Expected<pid_t> startDetached(const ProcessRequest&) override { return Error{"not here", 1}; }

    // The child ends on its own (as the runner reports it, from another thread in real life).
    void exit(pid_t pid) {
        auto handler = std::move(running.at(pid));
        running.erase(pid);
        handler(ProcessResult{});
    }

    bool failStarts = false;
    std::vector<ProcessRequest> requests;
    std::map<pid_t, ExitHandler> running;
    pid_t nextPid = 900;

  private:
    EventTrail trail_;
};

// Activities that write their end into the trail.
class RecordingActivities final : public ProcessActivities {
  public:
    explicit RecordingActivities(EventTrail trail) : trail_(std::move(trail)) {}
    std::unique_ptr<ProcessActivity> begin(std::uint64_t options, std::string reason) override {
        begun.emplace_back(options, reason);
        return std::make_unique<Activity>(trail_);
    }
    std::vector<std::pair<std::uint64_t, std::string>> begun;

  private:
    struct Activity final : ProcessActivity {
        explicit Activity(EventTrail shared) : trail(std::move(shared)) {}
        ~Activity() override { trail->push_back("activity ended"); }
        EventTrail trail;
    };
    EventTrail trail_;
};

}  // namespace nuvek::test

namespace nuvek::test {

// A process table with the test's entries; ending a process writes it into the trail.
class RecordingProcessList final : public ProcessList {
  public:
    RecordingProcessList(EventTrail trail, uid_t user = 501, pid_t self = 4242)
        : trail_(std::move(trail)), user_(user), self_(self) {}

    std::vector<ProcessEntry> processes() const override { return entries; }
    uid_t currentUser() const override { return user_; }
    pid_t currentProcess() const override { return self_; }
    bool terminate(pid_t pid) override {
        trail_->push_back("terminate " + std::to_string(pid));
        return std::erase_if(entries, [pid](const ProcessEntry& e) { return e.pid == pid; }) > 0;
    }

    std::vector<ProcessEntry> entries;

  private:
    EventTrail trail_;
    uid_t user_;
    pid_t self_;
};

}  // namespace nuvek::test
