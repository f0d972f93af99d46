#pragma once

#include "platform/Alerts.h"

namespace nuvek {

// Alerts as modal message boxes; the accessory text sits in a read-only monospaced box of 520
// by 180 below the texts.
class QtAlerts final : public Alerts {
  public:
    std::size_t runModal(const AlertRequest& request) override;
};

}  // namespace nuvek
