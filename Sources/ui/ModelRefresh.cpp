#include "ui/ModelRefresh.h"

#include <QEvent>
#include <QMetaObject>

#include <vector>

namespace nuvek {

ModelRefresh::ModelRefresh(WillChangeSignal& signal, QObject* parent) : QObject(parent) {
    subscription_ = signal.subscribe([this] { schedule(); });
}

ModelRefresh::~ModelRefresh() = default;

std::uint64_t ModelRefresh::watch(QWidget* owner, Refresh refresh) {
    const std::uint64_t id = nextId_++;
    entries_.emplace(id, Entry{owner, std::move(refresh), false});
    owner->installEventFilter(this);
    connect(owner, &QObject::destroyed, this, [this, id] { entries_.erase(id); });
    return id;
}

void ModelRefresh::unwatch(std::uint64_t id) {
    entries_.erase(id);
}

void ModelRefresh::schedule() {
    // The signal fires before the field stores its value: read the model only once the
    // current event has finished.
    if (scheduled_) return;
    scheduled_ = true;
    QMetaObject::invokeMethod(this, &ModelRefresh::refreshNow, Qt::QueuedConnection);
}

void ModelRefresh::refreshNow() {
    if (!scheduled_) return;
    scheduled_ = false;
    ++refreshCount_;
    // A refresh may add views (new rows register themselves, already current) or destroy them:
    // walk the identifiers present at the start and skip those that went away.
    std::vector<std::uint64_t> ids;
    ids.reserve(entries_.size());
    for (const auto& [id, entry] : entries_) ids.push_back(id);
    for (const std::uint64_t id : ids) {
        const auto found = entries_.find(id);
        if (found == entries_.end() || found->second.owner.isNull()) continue;
        Entry& entry = found->second;
        if (!entry.owner->isVisible()) {
            entry.stale = true;
            continue;
        }
        entry.stale = false;
        const Refresh refresh = entry.refresh;  // the entry may go while it runs
        refresh();
    }
}

bool ModelRefresh::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show) {
        std::vector<std::uint64_t> due;
        for (auto& [id, entry] : entries_) {
            if (entry.owner == watched && entry.stale) due.push_back(id);
        }
        for (const std::uint64_t id : due) {
            const auto found = entries_.find(id);
            if (found == entries_.end()) continue;
            found->second.stale = false;
            const Refresh refresh = found->second.refresh;
            refresh();
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace nuvek
