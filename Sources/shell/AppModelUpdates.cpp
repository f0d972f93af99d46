#include "AppModel.h"

namespace nuvek {

// The updater is not built yet: these wait for the manifest check, the download and the staged
// installation. Until then no check runs, so nothing changes and the update texts stay as they
// are.

void AppModel::checkForUpdates() {}

void AppModel::checkForUpdatesIfNeeded() {}

void AppModel::runPrimaryUpdateAction() {}

}  // namespace nuvek
