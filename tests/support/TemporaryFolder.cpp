/*
 * Creates a uniquely named folder for one test and removes it again, and holds the helpers that
 * write and read whole files.
 */
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <sstream>
#include <string>

namespace nuvek::test {

TemporaryFolder::TemporaryFolder() {
    // mkdtemp() replaces the X characters in place, so it needs a writable string, which then
    // holds the real path.
    std::string pattern = (std::filesystem::temp_directory_path() / "nuvek-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) ADD_FAILURE() << "mkdtemp failed";
    path_ = pattern;
}

TemporaryFolder::~TemporaryFolder() {
    // Every call below takes the error code, because an exception leaving a destructor would end
    // the test program.
    std::error_code ec;
    // Tests may take write permission away to provoke errors: give it back before removing.
    for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        // A folder gets its permissions back before the iterator advances into it.
        std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
    }
    std::filesystem::remove_all(path_, ec);
}

void writeTextFile(const std::filesystem::path& path, std::string_view content) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    // A fatal assertion only leaves this function: the test is marked failed, but its caller
    // carries on.
    ASSERT_TRUE(out.good()) << "cannot write " << path;
}

std::string readTextFile(const std::filesystem::path& path) {
    // A file that cannot be opened reads as empty text.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

}  // namespace nuvek::test
