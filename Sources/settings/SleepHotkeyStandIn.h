#pragma once

#include <string>

namespace nuvek {

class AppModel;

// The sleep-panel shortcut as the settings row needs it, read from and applied to the model's
// rules: the first rule whose action opens the sleep panel. These stand in until the model
// carries its own sleep hot-key operations; then each becomes the model's member of that name.
// Until then starting a recording needs the rule to exist already (the model will create it),
// and a recorded rule is not enabled by the recording.
namespace SleepHotkeyStandIn {

// The rule's combination while it is enabled, otherwise "未设置".
std::string summary(const AppModel& model);
// The rule exists and is enabled.
bool configured(const AppModel& model);
// The rule exists and is being recorded.
bool isRecording(const AppModel& model);
void startRecording(AppModel& model);
void clear(AppModel& model);

}  // namespace SleepHotkeyStandIn

}  // namespace nuvek
