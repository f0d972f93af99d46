#include "platform/qt/QtTrash.h"

#include <sys/stat.h>

#include <QFile>
#include <QStandardPaths>
#include <QString>

#include <cerrno>
#include <optional>
#include <system_error>

namespace nuvek {

namespace {

namespace fs = std::filesystem;

// The user's Trash folder, made (0700) with its two subfolders when missing; nothing when it
// cannot be made.
std::optional<fs::path> homeTrash() {
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (dataHome.isEmpty()) return std::nullopt;
    const fs::path trash = fs::path(dataHome.toStdString()) / "Trash";
    std::error_code error;
    for (const fs::path& folder : {trash / "files", trash / "info"}) {
        fs::create_directories(folder, error);
        if (!fs::is_directory(folder, error)) return std::nullopt;
    }
    fs::permissions(trash, fs::perms::owner_all, error);
    return trash;
}

bool onSameDevice(const fs::path& a, const fs::path& b) {
    struct stat first {};
    struct stat second {};
    return ::lstat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
           first.st_dev == second.st_dev;
}

}  // namespace

Status QtTrash::moveToTrash(const fs::path& item) {
    std::error_code error;
    if (!fs::exists(fs::symlink_status(item, error))) {
        return Error{"无法移到废纸篓：" + item.string() + " 不存在。", ENOENT};
    }
    // Qt falls back to a trash of the item's volume, and when it cannot make one it has been
    // seen moving the item below the working folder. Only the user's own Trash, on the item's
    // volume, is used: anything else stays where it is and says so.
    const auto trash = homeTrash();
    if (!trash) {
        return Error{"无法移到废纸篓：废纸篓文件夹无法创建。", EACCES};
    }
    if (!onSameDevice(item, *trash)) {
        return Error{"无法移到废纸篓：" + item.string() + " 与废纸篓不在同一磁盘上。", EXDEV};
    }
    if (!QFile::moveToTrash(QString::fromStdString(item.string()))) {
        return Error{"无法移到废纸篓：" + item.string(), EACCES};
    }
    return Status::ok();
}

}  // namespace nuvek
