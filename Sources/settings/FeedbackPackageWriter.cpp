/*
 * Saves one feedback report as numbered PNG images and a Markdown text that links to them. write
 * makes the folder, then the images in order, then the report, so feedback.md appears only after
 * every image has been written. The first failure ends the save and is returned. The version texts
 * are read once, in the constructor, while the clock is read separately for the folder name and
 * for the report, so those two times can differ.
 */
#include "settings/FeedbackPackageWriter.h"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <system_error>

#include "platform/ApplicationBundle.h"
#include "platform/FileIO.h"
#include "rules/Utf8Text.h"

namespace nuvek {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view notFilled = "（未填写）";

// The wall time in the user's time zone, formatted with strftime's `pattern`.
std::string localTime(Clock::WallTime when, const char* pattern) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    std::tm local{};
    localtime_r(&seconds, &local);
    // Room for both patterns used here: the longer gives 19 characters and a terminator. If a
    // longer result did not fit, strftime would leave the contents unspecified.
    char text[32] = {};
    std::strftime(text, sizeof text, pattern, &local);
    return text;
}

// Text of nothing but whitespace counts as not filled in. The result is a copy, since the trimmed
// view only points into the caller's text.
std::string filledOrPlaceholder(std::string_view text) {
    const std::string_view trimmed = trimWhitespace(text);
    return std::string(trimmed.empty() ? notFilled : trimmed);
}

Error fileError(const fs::path& path, int code) {
    return Error{"无法写入 " + path.string() + "：" + describeSystemError(code), code};
}

// A plain (not atomic) write that replaces an existing file.
Status writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return fileError(path, errno != 0 ? errno : EIO);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffered bytes, so a failure such as a full disk may show only now; the
    // stream is therefore tested again after it.
    out.close();
    if (!out) return fileError(path, errno != 0 ? errno : EIO);
    return Status::ok();
}

}  // namespace

FeedbackPackageWriter::FeedbackPackageWriter(std::shared_ptr<const Clock> clock, Paths paths,
                                             const PlistValue::Dictionary& mainBundleInfo)
    : clock_(std::move(clock)), paths_(std::move(paths)) {
    // Built only for its text lookup by key; the other two fields stay empty.
    const ApplicationBundle bundle{{}, mainBundleInfo, {}};
    shortVersion_ = bundle.string("CFBundleShortVersionString").value_or("-");
    build_ = bundle.string("CFBundleVersion").value_or("-");
}

fs::path FeedbackPackageWriter::feedbackFolder() const {
    return paths_.applicationSupport / "nuvek-hotkeys" / "feedback";
}

std::string FeedbackPackageWriter::imageFileName(std::size_t position) {
    char name[32] = {};
    std::snprintf(name, sizeof name, "image-%02zu.png", position);
    return name;
}

std::string FeedbackPackageWriter::timestampForDisplay() const {
    return localTime(clock_->now(), "%Y-%m-%d %H:%M:%S");
}

Expected<fs::path> FeedbackPackageWriter::makeFeedbackDirectory() const {
    const fs::path parent = feedbackFolder();
    // The parents must exist first, because create_directory below makes a single level.
    if (Status made = createFolders(parent); !made) return made.error();
    const std::string stamp = localTime(clock_->now(), "%y%m%d-%H%M%S");
    // Each save gets a folder of its own, made exclusively: a second save within the same
    // second must neither replace the first one's report nor mix its images with the first's.
    for (int suffix = 1;; ++suffix) {
        const fs::path folder =
            parent / (suffix == 1 ? stamp : stamp + "-" + std::to_string(suffix));
        std::error_code error;
        // True only if this call made the folder. For a folder that already exists it returns
        // false without an error, and the loop tries the next suffix: 240501-093000, then
        // 240501-093000-2.
        if (fs::create_directory(folder, error)) return folder;
        // Any error other than a taken name would come back for every suffix, so it ends the loop
        // here.
        if (error && error != std::errc::file_exists) {
            return Error{
                "无法创建文件夹 " + folder.string() + "：" + describeSystemError(error.value()),
                error.value()};
        }
    }
}

// The count is only printed; write passes the number of attachments and adds their links after
// this text.
std::string FeedbackPackageWriter::markdownBody(std::string_view detail, std::string_view contact,
                                                std::size_t attachmentCount) const {
    std::string text = "# 云杉 工坊反馈\n\n";
    text += "- 联系方式：" + filledOrPlaceholder(contact) + "\n";
    text += "- App：云杉 工坊 " + shortVersion_ + " (" + build_ + ")\n";
    text += "- 时间：" + timestampForDisplay() + "\n";
    text += "- 截图数量：" + std::to_string(attachmentCount) + "\n\n";
    text += "## 内容\n\n";
    text += filledOrPlaceholder(detail);
    return text;
}

Expected<FeedbackSaveResult> FeedbackPackageWriter::write(
    std::string_view detail, std::string_view contact,
    const std::vector<FeedbackAttachment>& attachments) const {
    auto directory = makeFeedbackDirectory();
    if (!directory) return directory.error();

    std::vector<std::string> links;
    links.reserve(attachments.size());
    for (std::size_t index = 0; index < attachments.size(); ++index) {
        const FeedbackAttachment& attachment = attachments[index];
        const std::string fileName = imageFileName(index + 1);
        // An attachment without an image is treated like one that does not encode: the save stops
        // with its name in the message.
        const std::optional<std::string> png =
            attachment.image ? attachment.image->pngData() : std::nullopt;
        if (!png) return Error{"图片无法保存：" + attachment.name};
        if (Status written = writeFile(*directory / fileName, *png); !written) {
            return written.error();
        }
        // The label is only the link's text. The file is named by position, so two attachments
        // with the same label do not overwrite each other, and the relative link still works if
        // the folder is moved.
        links.push_back("![" + attachment.name + "](" + fileName + ")");
    }

    std::string markdown = markdownBody(detail, contact, attachments.size());
    if (!links.empty()) {
        markdown += "\n\n## 截图\n\n";
        for (std::size_t index = 0; index < links.size(); ++index) {
            // A blank line between links makes each image a paragraph of its own; the first
            // already has one after the heading.
            if (index > 0) markdown += "\n\n";
            markdown += links[index];
        }
    }
    markdown += "\n";

    const fs::path markdownURL = *directory / "feedback.md";
    if (Status written = writeFileAtomically(markdownURL, markdown); !written) {
        return written.error();
    }
    return FeedbackSaveResult{*directory, markdownURL, std::move(markdown)};
}

}  // namespace nuvek
