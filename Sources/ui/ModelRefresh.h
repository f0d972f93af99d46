#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <map>

#include "WillChangeSignal.h"

namespace nuvek {

// Turns the model's will-change signal into one refresh on the next turn of the event loop,
// however many fields changed in between. Views register a refresh per widget: it runs while the
// widget is visible; a hidden widget is refreshed when it is shown again. A refresh re-reads the
// model and updates only the widgets whose value changed (see Binding.h).
class ModelRefresh final : public QObject {
    Q_OBJECT

  public:
    using Refresh = std::function<void()>;

    explicit ModelRefresh(WillChangeSignal& signal, QObject* parent = nullptr);
    ~ModelRefresh() override;

    // Registers `refresh` for `owner`; the registration ends when `owner` is destroyed or
    // `unwatch` is called. Returns the registration's identifier.
    std::uint64_t watch(QWidget* owner, Refresh refresh);
    void unwatch(std::uint64_t id);

    // True between a change and the refresh it scheduled.
    bool isScheduled() const { return scheduled_; }
    // Runs the pending refresh now (also what the scheduled event does).
    void refreshNow();
    // How many refreshes ran (scheduled or forced): lets tests see that changes coalesce.
    std::uint64_t refreshCount() const { return refreshCount_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    struct Entry {
        QPointer<QWidget> owner;
        Refresh refresh;
        bool stale = false;
    };

    void schedule();

    WillChangeSignal::Subscription subscription_;
    std::map<std::uint64_t, Entry> entries_;
    std::uint64_t nextId_ = 1;
    bool scheduled_ = false;
    std::uint64_t refreshCount_ = 0;
};

}  // namespace nuvek
