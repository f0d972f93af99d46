#pragma once

#include "platform/Paths.h"

namespace nuvek {

// The real locations of the current user: the home folder from the user database (not $HOME),
// the temporary folder from TMPDIR (else /tmp), /Applications, and the running program's folder.
Paths systemPaths();

}  // namespace nuvek
