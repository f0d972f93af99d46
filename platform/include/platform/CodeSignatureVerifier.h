#pragma once

#include <filesystem>

#include "platform/Expected.h"

namespace nuvek {

// Checks that an application bundle is exactly what its maker signed: every file, folder and
// symbolic link, none added, none missing, none changed. A failure carries a Chinese
// description fit for the status line.
class CodeSignatureVerifier {
  public:
    virtual ~CodeSignatureVerifier() = default;

    [[nodiscard]] virtual Status verify(const std::filesystem::path& bundle) const = 0;
};

}  // namespace nuvek
