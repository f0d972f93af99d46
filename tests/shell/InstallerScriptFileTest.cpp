/*
 * Makes the private work folder of an installer and writes its script there, checking modes and
 * errors on a real temporary folder. The folder's name is the given prefix and the next id of the
 * UUID source, so SequentialUuidSource makes it known in advance. The folder is made first and the
 * script is written into it second.
 */
#include "shell/InstallerScriptFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/sim/SequentialUuidSource.h"
#include "support/TemporaryFolder.h"

namespace nuvek {
namespace {

namespace fs = std::filesystem;

unsigned modeOf(const fs::path& path) {
    // A failed stat is reported at once, and the zeroed structure then gives 0.
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

TEST(InstallerScriptFileTest, WorkFolderIsNewAndPrivateAndTheScriptExecutable) {
    test::TemporaryFolder root;
    const fs::path temporary = root.path() / "shared tmp";  // made when missing
    SequentialUuidSource uuids;

    const auto folder = makeInstallerWorkFolder(temporary, "nuvek-self-install-", uuids);
    ASSERT_TRUE(folder) << folder.error().description;
    EXPECT_EQ(*folder, temporary / "nuvek-self-install-00000000-0000-4000-8000-000000000001");
    EXPECT_EQ(modeOf(*folder), 0700u);

    const fs::path script = *folder / "install-self.sh";
    ASSERT_TRUE(writeInstallerScriptFile(script, "#!/bin/zsh\nexit 1"));
    EXPECT_EQ(test::readTextFile(script), "#!/bin/zsh\nexit 1");
    EXPECT_EQ(modeOf(script), 0755u);
}

TEST(InstallerScriptFileTest, AFolderAlreadyThereIsRefusedNotReused) {
    test::TemporaryFolder root;
    SequentialUuidSource uuids;
    // Someone else made the name first, open to all.
    const fs::path taken = root.path() / "nuvek-update-00000000-0000-4000-8000-000000000001";
    fs::create_directory(taken);
    fs::permissions(taken, fs::perms::all);

    const auto folder = makeInstallerWorkFolder(root.path(), "nuvek-update-", uuids);
    ASSERT_FALSE(folder);
    EXPECT_EQ(folder.error().code, EEXIST);
    EXPECT_NE(folder.error().description.find(taken.string()), std::string::npos);
    // The refused folder must be left as it was found, its mode included, since it belongs to
    // someone else.
    EXPECT_EQ(modeOf(taken), 0777u);
}

TEST(InstallerScriptFileTest, FailuresComeBackAsErrors) {
    test::TemporaryFolder root;
    SequentialUuidSource uuids;
    test::writeTextFile(root.path() / "file", "x");
    // A regular file stands where the parent folder should be, so neither a folder nor a script
    // can be made below it.
    const auto folder = makeInstallerWorkFolder(root.path() / "file", "nuvek-update-", uuids);
    ASSERT_FALSE(folder);
    EXPECT_FALSE(folder.error().description.empty());

    const Status written = writeInstallerScriptFile(root.path() / "file" / "s.sh", "x");
    ASSERT_FALSE(written);
    EXPECT_FALSE(written.error().description.empty());
}

}  // namespace
}  // namespace nuvek
