#pragma once

#include <string>

#include "ui/PremiumPanel.h"

namespace nuvek {

// Stands for a module page that its part of the program has not brought yet: the module's badge
// and title on an empty card.
class ModulePlaceholder final : public PremiumPanel {
    Q_OBJECT

  public:
    ModulePlaceholder(const std::string& module, QWidget* parent = nullptr);
    const std::string& module() const { return module_; }

  private:
    std::string module_;
};

}  // namespace nuvek
