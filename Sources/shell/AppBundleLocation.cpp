/*
 * Works out the installed and the running bundle's paths from path text alone, without touching
 * the disk.
 */
#include "shell/AppBundleLocation.h"

namespace nuvek {

std::filesystem::path installedBundlePath(const Paths& paths) {
    return paths.applications / appBundleName;
}

std::filesystem::path mainBundlePath(const std::filesystem::path& executableFolder) {
    const std::filesystem::path contents = executableFolder.parent_path();
    const std::filesystem::path bundle = contents.parent_path();
    // "/A/X.app/Contents/MacOS" yields "/A/X.app", while "/usr/bin" fails the tests and comes back
    // unchanged.
    const bool inBundle = executableFolder.filename() == "MacOS" &&
                          contents.filename() == "Contents" && bundle.extension() == ".app";
    return inBundle ? bundle : executableFolder;
}

}  // namespace nuvek
