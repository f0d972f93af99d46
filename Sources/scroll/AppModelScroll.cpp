#include "AppModel.h"

namespace nuvek {

// The scroll engine is not built yet: nothing runs, so nothing is reloaded.
void AppModel::reloadScrollEngine() {}

}  // namespace nuvek
