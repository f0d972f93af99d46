#pragma once

#include "platform/Trash.h"

namespace nuvek {

// The freedesktop.org Trash through Qt: the item goes to "files/" of the trash folder in the
// user's data home (or the top-level one of its own volume) with an "info/*.trashinfo" record
// of where it came from, as the desktop's file managers do.
class QtTrash final : public Trash {
  public:
    Status moveToTrash(const std::filesystem::path& item) override;
};

}  // namespace nuvek
