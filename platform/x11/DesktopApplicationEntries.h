#pragma once

#include <memory>

#include "platform/x11/DesktopEntryCatalogue.h"
#include "platform/x11/X11ApplicationEntries.h"

namespace nuvek {

// The X11 workspace's installed applications: the desktop entries of the catalogue. A running
// process is named by its entry (StartupWMClass, WM_CLASS, executable), an identifier is a
// desktop-file id, opening launches the entry through GIO, and the application for an address
// is the desktop's default handler of its scheme. Thread-safe.
class DesktopApplicationEntries final : public X11ApplicationEntries {
  public:
    explicit DesktopApplicationEntries(std::shared_ptr<const DesktopEntryCatalogue> catalogue);

    std::optional<X11ApplicationIdentity> identify(const X11ClientProcess& process) const override;
    std::optional<std::filesystem::path> urlForApplication(std::string_view id) const override;
    std::optional<std::filesystem::path> urlForApplicationToOpen(
        std::string_view url) const override;
    void openApplication(const std::filesystem::path& bundleURL, OpenConfiguration configuration,
                         Workspace::OpenCompletion completion) override;

  private:
    std::shared_ptr<const DesktopEntryCatalogue> catalogue_;
};

}  // namespace nuvek
