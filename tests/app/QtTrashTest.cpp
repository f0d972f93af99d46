// The Trash through Qt, against a data home of the test's own.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "platform/qt/QtTrash.h"
#include "support/TemporaryFolder.h"

namespace nuvek {
namespace {

namespace fs = std::filesystem;

// Points the freedesktop.org data home into the test's folder for the test's duration.
class DataHome {
  public:
    // Replaces XDG_DATA_HOME for as long as the object lives and puts the old state back at its
    // end. The variable belongs to the whole process, so the object must exist before the first
    // move to the Trash.
    explicit DataHome(const fs::path& folder) {
        // The old value is copied into a string because the pointer from getenv() may no longer
        // hold after setenv().
        if (const char* old = std::getenv("XDG_DATA_HOME")) old_ = old;
        ::setenv("XDG_DATA_HOME", folder.c_str(), 1);
    }
    ~DataHome() {
        // A variable that was unset is removed again rather than set to empty text.
        if (old_) {
            ::setenv("XDG_DATA_HOME", old_->c_str(), 1);
        } else {
            ::unsetenv("XDG_DATA_HOME");
        }
    }
    // A copy would restore the variable a second time, and possibly too early.
    DataHome(const DataHome&) = delete;
    DataHome& operator=(const DataHome&) = delete;

  private:
    std::optional<std::string> old_;
};

// Counts the direct entries only, not what lies in subfolders. A folder that does not exist makes
// the iterator throw, which fails the test.
std::size_t entriesIn(const fs::path& folder) {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) ++count;
    return count;
}

TEST(QtTrashTest, MovesItemsWithTheirInfoAndKeepsClashingNamesApart) {
    test::TemporaryFolder temp;
    // Declared after the folder, so the variable is restored before the folder is deleted. The
    // data folder is not created here; the Trash has to make it.
    DataHome home(temp.path() / "data");
    const fs::path first = temp.path() / "work" / "Leftover.plist";
    const fs::path second = temp.path() / "other" / "Leftover.plist";
    test::writeTextFile(first, "a");
    test::writeTextFile(second, "b");
    // The inner folder shows that a folder moves with its contents.
    fs::create_directories(temp.path() / "work" / "Caches.folder" / "inner");

    QtTrash trash;
    ASSERT_TRUE(trash.moveToTrash(first).isOk());
    ASSERT_TRUE(trash.moveToTrash(second).isOk());
    ASSERT_TRUE(trash.moveToTrash(temp.path() / "work" / "Caches.folder").isOk());

    const fs::path files = temp.path() / "data" / "Trash" / "files";
    const fs::path info = temp.path() / "data" / "Trash" / "info";
    EXPECT_FALSE(fs::exists(first));
    EXPECT_FALSE(fs::exists(second));
    EXPECT_TRUE(fs::exists(files / "Leftover.plist"));
    EXPECT_TRUE(fs::is_directory(files / "Caches.folder" / "inner"));
    // The name given to the second Leftover.plist is left open. Three entries in both folders show
    // that it neither replaced the first nor lost its record.
    EXPECT_EQ(entriesIn(files), 3u);
    EXPECT_EQ(entriesIn(info), 3u);
    // The record of an item has the item's name in the Trash with .trashinfo added.
    std::ifstream record(info / "Leftover.plist.trashinfo");
    std::string text((std::istreambuf_iterator<char>(record)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("[Trash Info]"), std::string::npos);
    EXPECT_NE(text.find("Path="), std::string::npos);
}

TEST(QtTrashTest, ARefusedMoveLeavesTheItemAndSaysWhy) {
    test::TemporaryFolder temp;
    // A data home that is a file: no Trash folder can be made in it.
    test::writeTextFile(temp.path() / "data", "not a folder");
    // Creating Trash below this path must fail, because a file stands where its parent folder
    // would be.
    DataHome home(temp.path() / "data");
    const fs::path item = temp.path() / "work" / "Leftover.plist";
    test::writeTextFile(item, "a");

    QtTrash trash;
    const Status moved = trash.moveToTrash(item);
    ASSERT_FALSE(moved.isOk());
    EXPECT_NE(moved.error().description.find("无法移到废纸篓"), std::string::npos);
    // A failed move must leave the original untouched.
    EXPECT_TRUE(fs::exists(item));

    const Status missing = trash.moveToTrash(temp.path() / "nothing-here");
    EXPECT_FALSE(missing.isOk());
    // Nothing may land below the working folder when no Trash can be made.
    EXPECT_FALSE(fs::exists(fs::current_path() / "files" / "Leftover.plist"));
}

}  // namespace
}  // namespace nuvek
