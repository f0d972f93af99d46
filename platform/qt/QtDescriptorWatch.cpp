/*
 * Ties a descriptor to a callback through a Qt socket notifier, whose destruction ends the calls.
 */
#include "platform/qt/QtDescriptorWatch.h"

#include <QSocketNotifier>

#include <utility>

namespace nuvek {

QtDescriptorWatch::QtDescriptorWatch(int descriptor, std::function<void()> onReadable)
    : notifier_(std::make_unique<QSocketNotifier>(descriptor, QSocketNotifier::Read)) {
    // Fires again as long as unread data remains, so onReadable has to read it.
    QObject::connect(notifier_.get(), &QSocketNotifier::activated,
                     [onReadable = std::move(onReadable)] { onReadable(); });
}

QtDescriptorWatch::~QtDescriptorWatch() = default;

}  // namespace nuvek
