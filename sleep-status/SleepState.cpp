/*
 * Converts a notification's text values into the keep-awake state, and that state into a status
 * item's title, font and tooltip.
 */
#include "sleep-status/SleepState.h"

namespace nuvek {

namespace {

// The result points into `userInfo` and is valid only as long as that map is unchanged.
const std::string* textValue(const UserInfo& userInfo, const std::string& key) {
    const auto found = userInfo.find(key);
    return found == userInfo.end() ? nullptr : std::get_if<std::string>(&found->second);
}

}  // namespace

SleepState SleepState::fromUserInfo(const UserInfo& userInfo) {
    SleepState state;
    const std::string* active = textValue(userInfo, "active");
    state.active = active && *active == "true";
    if (const std::string* status = textValue(userInfo, "status")) {
        state.status = *status;
    } else {
        // Needs `active` set above; an empty status text does not come here.
        state.status = state.active ? "保持唤醒" : "未开启";
    }
    return state;
}

StatusItem::Look SleepState::look() const {
    StatusItem::Look look;
    look.title = active ? "醒┃" : "眠╮";
    look.length = std::nullopt;
    look.font = StatusItem::Font{12.5, StatusItem::Font::Weight::semibold, false};
    look.tooltip = active ? "睡眠：保持唤醒 · " + status : "睡眠：未开启，系统按默认规则休眠";
    return look;
}

}  // namespace nuvek
