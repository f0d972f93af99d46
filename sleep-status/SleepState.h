#pragma once

#include <string>

#include "app/StatusItem.h"
#include "platform/NotificationCenter.h"

namespace nuvek {

// The keep-awake state of the main program as the helper's item shows it.
struct SleepState {
    bool active = false;
    std::string status = "未开启";

    bool operator==(const SleepState&) const = default;

    // Read from a state notification's user info. Only the text "true" is on; the status is any
    // text (an empty one too), else the default for the activity. Values of another type count
    // as missing.
    static SleepState fromUserInfo(const UserInfo& userInfo);

    // The item's look: the stick stands up while keep-awake runs and bends down otherwise; the
    // status is shown only while it runs.
    StatusItem::Look look() const;
};

}  // namespace nuvek
