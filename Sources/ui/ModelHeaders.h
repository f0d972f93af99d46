#pragma once

// The model's headers for Qt code. Qt defines `emit` as an empty macro, and the model's
// will-change signal has a member function of that name: read the model's headers with the
// macro set aside, whatever was included before.
#pragma push_macro("emit")
#undef emit
#include "AppModel.h"
#include "Published.h"
#include "WillChangeSignal.h"
#pragma pop_macro("emit")
