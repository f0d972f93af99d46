/*
 * Turns a bundle's folder tree into a list of entries and converts that list to and from lines of
 * text. scan() walks the tree, hashes the files and asks linkStaysInside() about the links; text()
 * writes the lines and parse() reads them back through parsedLine(). Writer and reader share the
 * field order, the escaping and the octal modes, so a change to one side needs the same change to
 * the other. scan() and parse() both sort by path, so that their lists can be compared element by
 * element.
 */
#include "platform/linux/BundleManifest.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <deque>
#include <memory>
#include <system_error>

#include "platform/FileIO.h"
#include "platform/linux/HexText.h"
#include "platform/linux/Sha256Stream.h"

namespace nuvek::BundleManifest {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kHeading = "nuvek-bundle-manifest 1";
constexpr int kMostLinksFollowed = 40;  // as the kernel allows before ELOOP

Error unreadable(const std::string& path, int errorNumber) {
    return Error{"无法读取 " + path + "（" + describeSystemError(errorNumber) + "）", errorNumber};
}

// O_NOFOLLOW makes the open fail if the file has become a symbolic link since scan() looked at it.
// Messages show shownPath, the path inside the bundle, and not the full one.
Expected<std::string> sha256OfFile(const fs::path& file, const std::string& shownPath) {
    const OwnedDescriptor fd(::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (fd.get() < 0) return unreadable(shownPath, errno);
    int failure = 0;
    auto digest = sha256OfDescriptor(fd.get(), failure);
    if (digest) return std::move(*digest);
    // A nonzero failure is reported as a read error with its number; no digest with failure still
    // 0 is reported as a failed computation.
    if (failure != 0) return unreadable(shownPath, failure);
    return Error{"无法计算 " + shownPath + " 的摘要"};
}

// Empty parts are dropped, so "a//b/" gives "a" and "b". A leading "/" vanishes too, which is why
// linkStaysInside() tests for an absolute target before calling this. "." and ".." are kept for
// the caller to deal with.
std::vector<std::string> components(std::string_view path) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        if (end > start) parts.emplace_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// "a b%" becomes "a%20b%25", and a line feed becomes "%0A", which keeps an entry on one line.
// Bytes from 0x80 up pass unchanged, so UTF-8 names stay readable.
std::string escaped(std::string_view name) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string text;
    for (const char c : name) {
        // Where char is signed, a byte from 0x80 up would be negative and count as below the
        // blank.
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == '%' || byte == 0x7f) {
            text += '%';
            text += digits[byte >> 4];
            text += digits[byte & 0x0f];
        } else {
            text += c;
        }
    }
    return text;
}

std::optional<std::string> unescaped(std::string_view text) {
    std::string name;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            name += text[i];
            continue;
        }
        // Both digits must be there: in "a%2" the "%" is at 1, and 1 + 2 reaches the size 3, so
        // the text is refused.
        if (i + 2 >= text.size()) return std::nullopt;
        const auto byte = bytesOfHex(text.substr(i + 1, 2));
        if (!byte) return std::nullopt;
        name += static_cast<char>(byte->front());
        i += 2;
    }
    if (name.empty()) return std::nullopt;
    return name;
}

// Blanks in a row are not merged: "d  x" gives "d", "" and "x", and the empty mode is then
// refused. The parts are views into line and must not outlive it.
std::vector<std::string_view> fields(std::string_view line) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (start <= line.size()) {
        const std::size_t end = std::min(line.find(' ', start), line.size());
        parts.push_back(line.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// "0755" runs through 0, 7, 61 and 493, which is octal 755. Four octal digits end at 4095, so the
// value cannot overflow.
std::optional<unsigned> parsedMode(std::string_view text) {
    if (text.size() != 4) return std::nullopt;
    unsigned mode = 0;
    for (const char c : text) {
        if (c < '0' || c > '7') return std::nullopt;
        mode = mode * 8 + static_cast<unsigned>(c - '0');
    }
    return mode;
}

// Fills the digits from the right, adding the lowest three bits to a '0' each time: 493 gives 5,
// 5, 7 and 0, read as "0755". Bits above 07777 would be lost; scan() masks them off beforehand.
std::string modeText(unsigned mode) {
    std::string text(4, '0');
    for (int i = 3; i >= 0; --i, mode >>= 3) text[static_cast<std::size_t>(i)] += mode & 7;
    return text;
}

std::optional<BundleManifestEntry> parsedLine(std::string_view line) {
    const std::vector<std::string_view> parts = fields(line);
    BundleManifestEntry entry;
    std::optional<std::string> path;
    // Starts as 0 and not as empty, because a link's line has no mode field and must still pass
    // the shared check at the end.
    std::optional<unsigned> mode = 0u;
    if (parts.size() == 3 && parts[0] == "d") {
        entry.type = BundleManifestEntry::Type::folder;
        mode = parsedMode(parts[1]);
        path = unescaped(parts[2]);
    } else if (parts.size() == 4 && parts[0] == "f" && parts[2].size() == 64 &&
               bytesOfHex(parts[2])) {
        // The digest is kept as text, so its length (32 bytes as 64 digits) and its digits are
        // checked in the condition above.
        entry.type = BundleManifestEntry::Type::file;
        mode = parsedMode(parts[1]);
        entry.sha256 = parts[2];
        path = unescaped(parts[3]);
    } else if (parts.size() == 3 && parts[0] == "l") {
        entry.type = BundleManifestEntry::Type::symlink;
        path = unescaped(parts[1]);
        std::optional<std::string> target = unescaped(parts[2]);
        if (!target) return std::nullopt;
        entry.target = std::move(*target);
    } else {
        return std::nullopt;
    }
    if (!path || !mode) return std::nullopt;
    entry.path = std::move(*path);
    entry.mode = *mode;
    return entry;
}

}  // namespace

// Walks the target by hand, since the way there matters and not just its end. For the link "a/b/c"
// resolved starts as a, b; the target "../d" leads to a/d, while "../../../d" finds resolved empty
// at the third ".." and is refused. The link's path must have at least one component, or
// pop_back() has nothing to remove.
bool linkStaysInside(const fs::path& bundle, const std::string& link) {
    std::vector<std::string> resolved = components(link);
    resolved.pop_back();  // from the folder the link is in
    std::error_code error;
    const fs::path first = fs::read_symlink(bundle / link, error);
    if (error) return false;
    std::deque<std::string> pending;
    std::string target = first.string();
    int followed = 0;
    for (;;) {
        if (target.starts_with('/')) return false;  // absolute: wherever this bundle is not
        const std::vector<std::string> parts = components(target);
        // A link's target goes before what was still to be walked: with "x" pending, a link to
        // "p/q" leaves p, q, x.
        pending.insert(pending.begin(), parts.begin(), parts.end());
        bool followedLink = false;
        while (!pending.empty() && !followedLink) {
            const std::string part = std::move(pending.front());
            pending.pop_front();
            if (part == ".") continue;
            if (part == "..") {
                if (resolved.empty()) return false;
                resolved.pop_back();
                continue;
            }
            resolved.push_back(part);
            fs::path here = bundle;
            for (const std::string& component : resolved) here /= component;
            // A missing path is no link either, so the walk goes on by name and a dangling target
            // can still count as inside.
            if (!fs::is_symlink(fs::symlink_status(here, error))) continue;
            // Ends links that point at each other, which would otherwise be followed forever.
            if (++followed > kMostLinksFollowed) return false;
            target = fs::read_symlink(here, error).string();
            if (error) return false;
            // The link's own name makes way for its target, which is relative to the folder
            // holding the link.
            resolved.pop_back();
            followedLink = true;
        }
        if (!followedLink) return true;
    }
}

Expected<std::vector<BundleManifestEntry>> scan(const fs::path& bundle) {
    std::vector<BundleManifestEntry> entries;
    std::error_code error;
    fs::recursive_directory_iterator walk(bundle, error);
    // A failed step sets error and ends the loop, so the check after it is what tells a broken
    // walk from a complete one.
    for (; !error && walk != fs::recursive_directory_iterator(); walk.increment(error)) {
        const fs::path& path = walk->path();
        BundleManifestEntry entry;
        entry.path = path.lexically_relative(bundle).generic_string();
        if (entry.path == signatureFolder) {
            // Leaves out the folder's contents as well; continue alone would skip just the
            // folder's own entry.
            walk.disable_recursion_pending();
            continue;
        }
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0) return unreadable(entry.path, errno);
        if (S_ISDIR(info.st_mode)) {
            entry.type = BundleManifestEntry::Type::folder;
            entry.mode = info.st_mode & 07777;
        } else if (S_ISREG(info.st_mode)) {
            entry.type = BundleManifestEntry::Type::file;
            entry.mode = info.st_mode & 07777;
            Expected<std::string> digest = sha256OfFile(path, entry.path);
            if (!digest) return digest.error();
            entry.sha256 = std::move(digest).value();
        } else if (S_ISLNK(info.st_mode)) {
            entry.type = BundleManifestEntry::Type::symlink;
            entry.target = fs::read_symlink(path, error).string();
            if (error) return unreadable(entry.path, error.value());
            if (!linkStaysInside(bundle, entry.path)) {
                return Error{"符号链接指向应用包之外：" + entry.path};
            }
        } else {
            return Error{"应用包里有不支持的文件类型：" + entry.path};
        }
        entries.push_back(std::move(entry));
    }
    if (error) return unreadable(bundle.filename().string(), error.value());
    // The file system lists names in no fixed order; sorting gives the same tree the same text,
    // and so the same bytes to sign.
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a.path < b.path; });
    return entries;
}

// Writes the entries in the order given, without sorting. A folder "Contents" with mode 0755
// becomes "d 0755 Contents".
std::string text(const std::vector<BundleManifestEntry>& entries) {
    std::string text(kHeading);
    text += '\n';
    for (const BundleManifestEntry& entry : entries) {
        switch (entry.type) {
            case BundleManifestEntry::Type::folder:
                text += "d " + modeText(entry.mode) + " " + escaped(entry.path);
                break;
            case BundleManifestEntry::Type::file:
                text +=
                    "f " + modeText(entry.mode) + " " + entry.sha256 + " " + escaped(entry.path);
                break;
            case BundleManifestEntry::Type::symlink:
                text += "l " + escaped(entry.path) + " " + escaped(entry.target);
                break;
        }
        text += '\n';
    }
    return text;
}

std::optional<std::vector<BundleManifestEntry>> parse(std::string_view text) {
    // The line feed required at the end guarantees that find() below has a line end for every
    // line.
    if (!text.starts_with(kHeading) || !text.ends_with('\n')) return std::nullopt;
    std::vector<BundleManifestEntry> entries;
    std::size_t start = kHeading.size() + 1;
    // The heading must fill its line: "nuvek-bundle-manifest 10" starts with the heading too but
    // is refused here.
    if (start > text.size() || text[kHeading.size()] != '\n') return std::nullopt;
    // A heading alone gives an empty list, not none. A blank line is refused, since it has no
    // field that parsedLine() knows.
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        std::optional<BundleManifestEntry> entry = parsedLine(text.substr(start, end - start));
        if (!entry) return std::nullopt;
        entries.push_back(std::move(*entry));
        start = end + 1;
    }
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a.path < b.path; });
    return entries;
}

}  // namespace nuvek::BundleManifest
