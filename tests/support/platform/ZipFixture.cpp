/*
 * Turns a list of described entries into a zip file in one pass: header, then data, entry by entry
 * in the given order, so duplicates and odd names are passed on as they come. The ASSERT macros
 * return from writeZip at the first failure, and the deleters release the libarchive objects on
 * that way out too.
 */
#include "support/platform/ZipFixture.h"

#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>

#include <memory>

#include "platform/linux/Utf8ThreadLocale.h"

namespace nuvek::test {

namespace {

struct WriterFree {
    void operator()(archive* a) const { archive_write_free(a); }
};
struct EntryFree {
    void operator()(archive_entry* e) const { archive_entry_free(e); }
};

}  // namespace

void writeZip(const std::filesystem::path& path, const std::vector<SimArchiveEntry>& entries) {
    const Utf8ThreadLocale utf8;  // names go in as UTF-8, flagged as such
    std::unique_ptr<archive, WriterFree> writer(archive_write_new());
    ASSERT_EQ(archive_write_set_format_zip(writer.get()), ARCHIVE_OK);
    ASSERT_EQ(archive_write_open_filename(writer.get(), path.c_str()), ARCHIVE_OK)
        << archive_error_string(writer.get());
    for (const SimArchiveEntry& item : entries) {
        std::unique_ptr<archive_entry, EntryFree> entry(archive_entry_new());
        archive_entry_copy_pathname(entry.get(), item.name.c_str());
        switch (item.kind) {
            case SimArchiveEntry::Kind::file:
                archive_entry_set_filetype(entry.get(), AE_IFREG);
                archive_entry_set_perm(entry.get(), item.mode);
                // The size belongs to the header, so it has to be set before the header is
                // written.
                archive_entry_set_size(entry.get(), static_cast<la_int64_t>(item.content.size()));
                break;
            case SimArchiveEntry::Kind::folder:
                archive_entry_set_filetype(entry.get(), AE_IFDIR);
                archive_entry_set_perm(entry.get(), item.mode);
                break;
            // For a symlink the content is the link's target, stored in the header; no data
            // follows.
            case SimArchiveEntry::Kind::symlink:
                archive_entry_set_filetype(entry.get(), AE_IFLNK);
                archive_entry_set_perm(entry.get(), 0777);
                archive_entry_copy_symlink(entry.get(), item.content.c_str());
                break;
        }
        ASSERT_EQ(archive_write_header(writer.get(), entry.get()), ARCHIVE_OK)
            << item.name << ": " << archive_error_string(writer.get());
        // Folders, symlinks and empty files are complete with their header.
        if (item.kind == SimArchiveEntry::Kind::file && !item.content.empty()) {
            ASSERT_EQ(archive_write_data(writer.get(), item.content.data(), item.content.size()),
                      static_cast<la_ssize_t>(item.content.size()));
        }
    }
    // Closing writes the zip's central directory. It is done explicitly because the deleter
    // discards the result, and a failure here would go unnoticed.
    ASSERT_EQ(archive_write_close(writer.get()), ARCHIVE_OK) << archive_error_string(writer.get());
}

}  // namespace nuvek::test
