#pragma once

#include <memory>

#include "platform/ApplicationBundleReader.h"
#include "platform/x11/DesktopEntryContext.h"
#include "platform/x11/ProgramLocator.h"

namespace nuvek {

// Reads a desktop entry ("….desktop") as the bundle of an installed application: the
// desktop-file id is its identifier ("CFBundleIdentifier"), Name its name ("CFBundleName") and
// Name in the user's language its localised one; an entry launchers do not list comes back with
// `listed` false. Nothing for an entry that cannot be read or cannot run (see
// readDesktopEntry()). Every other path (the program's own bundle) goes to `bundles`.
class DesktopEntryBundleReader final : public ApplicationBundleReader {
  public:
    DesktopEntryBundleReader(DesktopEntryContext context,
                             std::shared_ptr<const ApplicationBundleReader> bundles);

    std::optional<ApplicationBundle> read(const std::filesystem::path& url) const override;

  private:
    DesktopEntryContext context_;
    std::shared_ptr<const ApplicationBundleReader> bundles_;
    ProgramLocator programs_;
};

}  // namespace nuvek
