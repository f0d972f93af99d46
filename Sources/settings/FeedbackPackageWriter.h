#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Clock.h"
#include "platform/Expected.h"
#include "platform/Paths.h"
#include "platform/PlistValue.h"
#include "settings/FeedbackAttachment.h"

namespace nuvek {

// What one save left on disk.
struct FeedbackSaveResult {
    std::filesystem::path directory;    // the package folder
    std::filesystem::path markdownURL;  // feedback.md inside it
    std::string markdown;               // the text written there, final line feed included

    bool operator==(const FeedbackSaveResult&) const = default;
};

// Writes feedback packages: each save makes a new folder under the data folder's "feedback"
// folder, named by the local time of the save ("yyMMdd-HHmmss", then "-2", "-3", … when a
// package of that second exists), holding the screenshots as image-01.png, image-02.png, … and
// the report feedback.md. Runs on the caller's thread; nothing is rolled back after a failure.
class FeedbackPackageWriter {
  public:
    // `mainBundleInfo` is the running application's information dictionary: its two version
    // keys go into the report ("-" for a missing or non-text value).
    FeedbackPackageWriter(std::shared_ptr<const Clock> clock, Paths paths,
                          const PlistValue::Dictionary& mainBundleInfo);

    // One complete package from the form's texts and screenshots, or the first error: the
    // package folder that could not be made, "图片无法保存：<name>" for a screenshot that does not
    // encode, or a file that could not be written.
    Expected<FeedbackSaveResult> write(std::string_view detail, std::string_view contact,
                                       const std::vector<FeedbackAttachment>& attachments) const;

    // A new package folder for the current time, made with its missing parents.
    Expected<std::filesystem::path> makeFeedbackDirectory() const;
    // The report up to the end of its content block, without the screenshots or a final line
    // feed.
    std::string markdownBody(std::string_view detail, std::string_view contact,
                             std::size_t attachmentCount) const;
    // The current local time, "yyyy-MM-dd HH:mm:ss".
    std::string timestampForDisplay() const;

    // Where the packages go.
    std::filesystem::path feedbackFolder() const;
    // "image-01.png" for the first screenshot, "image-100.png" for the hundredth.
    static std::string imageFileName(std::size_t position);

  private:
    std::shared_ptr<const Clock> clock_;
    Paths paths_;
    std::string shortVersion_;
    std::string build_;
};

}  // namespace nuvek
