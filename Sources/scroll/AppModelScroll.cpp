#include "AppModel.h"

namespace nuvek {

// The scroll engine is not built yet: nothing runs, so nothing is reloaded.
void AppModel::reloadScrollEngine() {}

// Waits for the volume hot corner in the scroll settings; until then it is never on.
bool AppModel::mouseVolumePluginEnabled() const {
    return false;
}

}  // namespace nuvek
