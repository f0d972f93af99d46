#include "AppModel.h"

namespace nuvek {

// The plug-in centre's built-in optimisation batches are not built yet.
std::size_t AppModel::defaultOptimizationItemCount() {
    return 0;
}

}  // namespace nuvek
