#pragma once

#include <string_view>

#include "platform/Expected.h"
#include "shell/AppUpdateManifest.h"

namespace nuvek {

// Reads a manifest strictly: a JSON object holding all eleven members, each of its own type
// (schema a whole number, the rest texts); other members are ignored. The error says in Chinese
// what is wrong.
Expected<AppUpdateManifest> decodeAppUpdateManifest(std::string_view body);

}  // namespace nuvek
