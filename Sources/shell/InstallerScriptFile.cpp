#include "shell/InstallerScriptFile.h"

#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "platform/FileIO.h"

namespace nuvek {

namespace fs = std::filesystem;

Expected<fs::path> makeInstallerWorkFolder(const fs::path& temporary, std::string_view prefix,
                                           UuidSource& uuids) {
    if (Status made = createFolders(temporary); !made) return made.error();
    const fs::path folder = temporary / (std::string(prefix) + uuids.next());
    // Made 0700 from the start, so another user never finds it open; the chmod makes the mode
    // exactly 0700 whatever the umask took away.
    if (::mkdir(folder.c_str(), 0700) != 0 || ::chmod(folder.c_str(), 0700) != 0) {
        const int error = errno;
        return Error{
            "无法创建安装用的临时文件夹 " + folder.string() + "：" + describeSystemError(error),
            error};
    }
    return folder;
}

Status writeInstallerScriptFile(const fs::path& script, std::string_view text) {
    return writeFileAtomically(script, text, 0755);
}

}  // namespace nuvek
