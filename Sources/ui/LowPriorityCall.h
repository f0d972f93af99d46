#pragma once

#include <functional>

class QObject;

namespace nuvek {

// Runs `call` on the receiver's thread once every event already waiting there has been handled,
// the window's first frame and whatever was queued behind it included: for work that may wait
// behind what the user sees next (rows a screen below the view). Dropped with the receiver.
void postLowPriorityCall(QObject& receiver, std::function<void()> call);

}  // namespace nuvek
