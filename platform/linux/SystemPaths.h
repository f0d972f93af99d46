#pragma once

#include "platform/Environment.h"
#include "platform/Paths.h"

namespace nuvek {

// The real locations of the current user: the home folder from $HOME when it is set to an
// absolute path (as every Linux program takes it, so that "HOME=<folder> nuvek-hotkeys" stays
// inside that folder), else from the user database; the temporary folder from TMPDIR (else
// /tmp), /Applications (NUVEK_APPLICATIONS_DIR when it names an absolute folder), and the
// running program's folder.
Paths systemPaths(const EnvironmentLookup& environment = processEnvironment());

}  // namespace nuvek
