/*
 * Gives the executors the window reader behind `windowAccess_`, which must already be set.
 */
#include "AppModelInternals.h"

namespace nuvek {

const WindowAccess& AppModel::windowAccess() const {
    return *windowAccess_;
}

}  // namespace nuvek
