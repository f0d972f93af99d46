#pragma once

#include "platform/DynamicLoader.h"

namespace nuvek {

// dlopen with lazy binding and local symbols; the handle is never closed.
class DlopenDynamicLoader final : public DynamicLoader {
  public:
    Function lookUp(const std::string& path, const std::string& symbol) override;
};

}  // namespace nuvek
