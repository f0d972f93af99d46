#pragma once

// The model's headers, for the two operation headers that still include them by this name.
#include "AppModel.h"
