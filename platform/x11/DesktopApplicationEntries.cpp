/*
 * Answers the X11 workspace's questions about applications by forwarding them to one shared
 * catalogue. The only work done here is turning the catalogue's entry into an identity; lookups
 * and launches pass straight through.
 */
#include "platform/x11/DesktopApplicationEntries.h"

namespace nuvek {

DesktopApplicationEntries::DesktopApplicationEntries(
    std::shared_ptr<const DesktopEntryCatalogue> catalogue)
    : catalogue_(std::move(catalogue)) {}

std::optional<X11ApplicationIdentity> DesktopApplicationEntries::identify(
    const X11ClientProcess& process) const {
    const auto entry = catalogue_->identify(process);
    if (!entry) return std::nullopt;
    X11ApplicationIdentity identity;
    identity.bundleIdentifier = entry->id;
    identity.bundleURL = entry->path;
    // Without a translation the plain name is used.
    identity.localizedName = entry->localizedName.empty() ? entry->name : entry->localizedName;
    return identity;
}

std::optional<std::filesystem::path> DesktopApplicationEntries::urlForApplication(
    std::string_view id) const {
    return catalogue_->urlForApplication(id);
}

std::optional<std::filesystem::path> DesktopApplicationEntries::urlForApplicationToOpen(
    std::string_view url) const {
    return catalogue_->urlForApplicationToOpen(url);
}

void DesktopApplicationEntries::openApplication(const std::filesystem::path& bundleURL,
                                                OpenConfiguration configuration,
                                                Workspace::OpenCompletion completion) {
    // The catalogue calls the completion before it returns, so the caller's code runs inside this
    // call, on the same thread.
    catalogue_->openApplication(bundleURL, configuration, completion);
}

}  // namespace nuvek
