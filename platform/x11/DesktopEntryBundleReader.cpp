/*
 * Presents a desktop entry as an application bundle by copying its id and names into property-list
 * keys, and hands paths with another extension to a second reader. The entry is read from its file
 * on each call and not kept.
 */
#include "platform/x11/DesktopEntryBundleReader.h"

#include "platform/x11/DesktopEntryFile.h"

namespace nuvek {

DesktopEntryBundleReader::DesktopEntryBundleReader(
    DesktopEntryContext context, std::shared_ptr<const ApplicationBundleReader> bundles)
    : context_(std::move(context)), bundles_(std::move(bundles)) {}

std::optional<ApplicationBundle> DesktopEntryBundleReader::read(
    const std::filesystem::path& url) const {
    if (url.extension() != ".desktop") {
        // Without a second reader, such a path yields nothing.
        return bundles_ ? bundles_->read(url) : std::nullopt;
    }
    // An entry outside the applications folders (a rule naming its file) goes by its file name.
    std::string id = context_.desktopFileId(url);
    if (id.empty()) id = url.filename().string();
    const auto entry = readDesktopEntry(url, std::move(id), context_, programs_);
    if (!entry) return std::nullopt;
    ApplicationBundle bundle;
    bundle.url = url;
    bundle.info["CFBundleIdentifier"] = PlistValue(entry->id);
    if (!entry->name.empty()) bundle.info["CFBundleName"] = PlistValue(entry->name);
    // Left unset without a translation, so that an empty string does not stand in for a name.
    if (!entry->localizedName.empty()) {
        bundle.localizedInfo["CFBundleName"] = PlistValue(entry->localizedName);
    }
    bundle.listed = entry->listed();
    return bundle;
}

}  // namespace nuvek
