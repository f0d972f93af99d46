/*
 * Unpacks a zip archive below a folder with two libarchive handles, one reading the zip and one
 * writing to disk. extract() takes the headers in turn, judges the stored name and the type,
 * rebuilds the target path below the canonical destination and then passes a file's data blocks
 * from reader to writer. The checks work on the name as stored, so they must run before the
 * entry's path is replaced by the joined one. The first refusal or failure ends the run, and what
 * was written before it stays on disk.
 */
#include "platform/linux/ArchiveZipExtractor.h"

#include <archive.h>
#include <archive_entry.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/FileIO.h"
#include "platform/linux/Utf8ThreadLocale.h"

namespace nuvek {

namespace fs = std::filesystem;

namespace {

Error extractionFailure(const std::string& reason) {
    return Error{"更新包解压失败：" + reason};
}

// Freeing also closes a handle that is still open, so the early returns in extract() need no
// cleanup of their own.
struct ReaderFree {
    void operator()(archive* a) const { archive_read_free(a); }
};
struct WriterFree {
    void operator()(archive* a) const { archive_write_free(a); }
};
using Reader = std::unique_ptr<archive, ReaderFree>;
using Writer = std::unique_ptr<archive, WriterFree>;

// Must be asked while the handle still lives, right after the failing call: the text belongs to
// the handle. It is null when libarchive has recorded no error.
std::string libraryDetail(archive* a) {
    const char* text = archive_error_string(a);
    return text ? text : "未知原因";
}

// The stored name's components, without empty and "." ones; or why the name may not be used.
struct SplitName {
    std::vector<std::string> components;
    std::optional<std::string> refusal;
};

// Cuts the name at "/". "a//./b/" gives "a" and "b"; "a/../b" is refused although it would end up
// inside; "a..b" is an ordinary component, because only a whole component equal to ".." counts.
SplitName splitStoredName(std::string_view name) {
    SplitName split;
    if (name.starts_with('/')) {
        split.refusal = "条目使用了绝对路径：" + std::string(name) + "。";
        return split;
    }
    std::size_t start = 0;
    // "<=" lets a name ending in "/" yield one last empty component, which is dropped below. After
    // the last component end equals the size, so start goes one past it and the loop ends.
    while (start <= name.size()) {
        const std::size_t end = std::min(name.find('/', start), name.size());
        const std::string_view component = name.substr(start, end - start);
        if (component == "..") {
            split.refusal = "条目路径含有“..”：" + std::string(name) + "。";
            return split;
        }
        if (!component.empty() && component != ".") split.components.emplace_back(component);
        start = end + 1;
    }
    return split;
}

// Whether any folder on the way to the entry, or the entry's own place, is a symbolic link
// already: writing there would land wherever the link points.
bool passesThroughSymlink(const fs::path& root, const std::vector<std::string>& components) {
    fs::path current = root;
    // Goes down from the root one component at a time: for "a/b/c" it looks at a, a/b and a/b/c.
    // symlink_status() reports the link itself, where status() would report its target. The root
    // is not looked at, since the caller passes a canonical path.
    for (const std::string& component : components) {
        current /= component;
        std::error_code error;
        const fs::file_status status = fs::symlink_status(current, error);
        if (error || !fs::exists(status)) return false;  // nothing further down exists either
        if (fs::is_symlink(status)) return true;
    }
    return false;
}

// Falls back to the stored bytes when libarchive has no UTF-8 form of the name. The result is a
// copy: extract() overwrites the entry's path later but still needs the stored name for its
// messages.
std::optional<std::string> entryName(archive_entry* entry) {
    if (const char* utf8 = archive_entry_pathname_utf8(entry)) return utf8;
    if (const char* bytes = archive_entry_pathname(entry)) return bytes;
    return std::nullopt;
}

bool isSupportedType(archive_entry* entry) {
    // A hard link is marked by its own field and not by the file type, so the type check alone
    // could take one for a regular file.
    if (archive_entry_hardlink(entry) != nullptr) return false;
    const auto type = archive_entry_filetype(entry);
    return type == AE_IFREG || type == AE_IFDIR || type == AE_IFLNK;
}

Status copyData(archive* reader, archive* writer, const std::string& name) {
    for (;;) {
        const void* block = nullptr;
        size_t size = 0;
        la_int64_t offset = 0;
        // The block belongs to the reader and holds only until the next read, so it is written
        // before the loop goes round. It goes out at its own offset, which keeps gaps in sparse
        // data. Codes below ARCHIVE_WARN are failures; a mere warning lets the copy go on.
        const int read = archive_read_data_block(reader, &block, &size, &offset);
        if (read == ARCHIVE_EOF) return Status::ok();
        if (read < ARCHIVE_WARN) {
            return extractionFailure("压缩包已损坏，无法读出 " + name + "（" +
                                     libraryDetail(reader) + "）。");
        }
        if (archive_write_data_block(writer, block, size, offset) < ARCHIVE_WARN) {
            return extractionFailure("无法写入 " + name + "（" + libraryDetail(writer) + "）。");
        }
    }
}

}  // namespace

Status ArchiveZipExtractor::extract(const fs::path& archivePath, const fs::path& destination) {
    const Utf8ThreadLocale utf8;
    // Must come before canonical(), which fails on a path that does not exist.
    if (Status created = createFolders(destination); !created) {
        return extractionFailure(created.error().description);
    }
    // Without links in the destination's own path, libarchive's link check below can only fire
    // on links the archive made.
    std::error_code error;
    const fs::path root = fs::canonical(destination, error);
    if (error)
        return extractionFailure("无法打开解压目录（" + describeSystemError(error.value()) +
                                 "）。");

    Reader reader(archive_read_new());
    Writer writer(archive_write_disk_new());
    if (!reader || !writer) return extractionFailure("内存不足。");
    // Zip is the one format registered, so an archive of another kind fails at its first header
    // instead of being unpacked.
    archive_read_support_format_zip(reader.get());
    archive_write_disk_set_options(writer.get(), ARCHIVE_EXTRACT_PERM | ARCHIVE_EXTRACT_TIME |
                                                     ARCHIVE_EXTRACT_SECURE_SYMLINKS |
                                                     ARCHIVE_EXTRACT_SECURE_NODOTDOT);
    if (archive_read_open_filename(reader.get(), archivePath.c_str(), 64 * 1024) != ARCHIVE_OK) {
        return extractionFailure("无法读取压缩包（" + libraryDetail(reader.get()) + "）。");
    }

    for (;;) {
        archive_entry* entry = nullptr;
        const int next = archive_read_next_header(reader.get(), &entry);
        if (next == ARCHIVE_EOF) break;
        if (next < ARCHIVE_WARN) {
            return extractionFailure("压缩包已损坏或不是 zip 格式（" + libraryDetail(reader.get()) +
                                     "）。");
        }
        const std::optional<std::string> name = entryName(entry);
        if (!name) return extractionFailure("条目名称无法识别。");
        const SplitName split = splitStoredName(*name);
        if (split.refusal) return extractionFailure(*split.refusal);
        if (split.components.empty()) continue;  // "./": the destination itself
        if (!isSupportedType(entry)) return extractionFailure("不支持的条目类型：" + *name + "。");
        if (passesThroughSymlink(root, split.components)) {
            return extractionFailure("条目会经由符号链接写入：" + *name + "。");
        }

        // Built from the checked components and not from the stored name, so the path opened is
        // the path that was judged: "a//./b" becomes a/b below the root.
        fs::path target = root;
        for (const std::string& component : split.components) target /= component;
        // The bytes go to open() as they are: names are bytes here, whatever the locale says.
        archive_entry_copy_pathname(entry, target.c_str());
        // Read, write and execute bits only: an archive never sets up set-user-ID programs.
        archive_entry_set_perm(entry, archive_entry_perm(entry) & 0777);
        if (archive_write_header(writer.get(), entry) < ARCHIVE_WARN) {
            return extractionFailure("无法写入 " + *name + "（" + libraryDetail(writer.get()) +
                                     "）。");
        }
        // Folders and links are complete with their header; regular files alone have data to copy.
        if (archive_entry_filetype(entry) == AE_IFREG) {
            if (Status copied = copyData(reader.get(), writer.get(), *name); !copied) return copied;
        }
        // Finished explicitly so that a late write error is reported with this entry's name.
        if (archive_write_finish_entry(writer.get()) < ARCHIVE_WARN) {
            return extractionFailure("无法写入 " + *name + "（" + libraryDetail(writer.get()) +
                                     "）。");
        }
    }
    // Folder modes are set last, so that a read-only folder could still be filled.
    if (archive_write_close(writer.get()) < ARCHIVE_WARN) {
        return extractionFailure("无法完成解压（" + libraryDetail(writer.get()) + "）。");
    }
    return Status::ok();
}

}  // namespace nuvek
