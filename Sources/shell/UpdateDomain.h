#pragma once

#include <string>

namespace nuvek {

// The host the updater trusts, chosen when the program is built (NUVEK_UPDATE_DOMAIN); the
// maker's web host when the build names none. It forms the built-in manifest address and the
// two package hosts (the name itself and "www." before it).
std::string builtInUpdateDomain();

}  // namespace nuvek
