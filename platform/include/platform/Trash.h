#pragma once

#include <filesystem>

#include "platform/Expected.h"

namespace nuvek {

// Moves files and folders to the user's Trash, where they can still be put back.
class Trash {
  public:
    virtual ~Trash() = default;

    // Moves one item; on failure the item stays where it was and the error says so in Chinese.
    [[nodiscard]] virtual Status moveToTrash(const std::filesystem::path& item) = 0;
};

}  // namespace nuvek
