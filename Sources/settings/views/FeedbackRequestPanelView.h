#pragma once

#include <QString>
#include <QWidget>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "settings/FeedbackAttachment.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QScrollArea;
class QHBoxLayout;

namespace nuvek {

class ClampedLabel;
class FeedbackPackageWriter;
class GlassButton;
class Pasteboard;
class SymbolView;
class UrlOpener;
class UuidSource;
class AppModel;
class ImageHandle;

// What the feedback form works with besides its own state: it never touches the model.
struct FeedbackServices {
    using ImageReader = std::function<std::vector<std::shared_ptr<const ImageHandle>>()>;

    std::shared_ptr<Pasteboard> pasteboard;
    // The images on that pasteboard, in its order.
    ImageReader pasteboardImages;
    std::shared_ptr<UrlOpener> urlOpener;
    std::shared_ptr<UuidSource> uuids;
    std::shared_ptr<const FeedbackPackageWriter> writer;

    // The program's: the desktop clipboard and file viewer, the system clock, and packages in
    // the model's data folder stamped with the running bundle's versions.
    static FeedbackServices forProgram(const AppModel& model);
};

// The feedback form: a problem or wish, pasted screenshots and an optional contact, saved with
// one button as a feedback package whose report is then copied and shown in the file viewer.
// Its state lives as long as the form: a new form starts empty.
class FeedbackRequestPanelView final : public QWidget {
    Q_OBJECT

  public:
    static constexpr const char* hintText = "写一句话，贴截图，点一次就能复制并保存。";
    // The feedback page, on the maker's host.
    static std::string feedbackPageURL();

    FeedbackRequestPanelView(FeedbackServices services, bool showsHeader,
                             QWidget* parent = nullptr);
    ~FeedbackRequestPanelView() override;

    // The controls' actions.
    void pasteFromClipboard();
    void copyAndSaveFeedback();
    void openFeedbackWebsite();
    void removeAttachment(const std::string& id);

    QString detail() const;
    QString contact() const;
    const std::vector<FeedbackAttachment>& attachments() const { return attachments_; }
    QString statusText() const { return statusText_; }
    const std::optional<std::filesystem::path>& lastSavedURL() const { return lastSavedURL_; }

    QWidget* header() const { return header_; }
    QPlainTextEdit* detailEditor() const { return detailEditor_; }
    QLineEdit* contactField() const { return contactField_; }
    QLabel* attachmentCountLabel() const { return countLabel_; }
    QWidget* hintRow() const { return hintRow_; }
    QScrollArea* thumbnailStrip() const { return strip_; }
    // The remove buttons of the thumbnails, in order.
    std::vector<QWidget*> removeButtons() const;
    SymbolView* statusIcon() const { return statusIcon_; }
    ClampedLabel* statusLabel() const { return statusLabel_; }
    GlassButton* saveButton() const { return saveButton_; }

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    QWidget* makeHeader();
    QWidget* makeMainCard();
    QWidget* makeStatusBar();
    void attachmentsChanged();
    void setStatus(const QString& text);

    FeedbackServices services_;
    std::vector<FeedbackAttachment> attachments_;
    QString statusText_ = hintText;
    std::optional<std::filesystem::path> lastSavedURL_;

    QWidget* header_ = nullptr;
    QPlainTextEdit* detailEditor_ = nullptr;
    QLineEdit* contactField_ = nullptr;
    QLabel* countLabel_ = nullptr;
    QWidget* hintRow_ = nullptr;
    QScrollArea* strip_ = nullptr;
    QHBoxLayout* thumbnails_ = nullptr;
    SymbolView* statusIcon_ = nullptr;
    ClampedLabel* statusLabel_ = nullptr;
    GlassButton* saveButton_ = nullptr;
};

}  // namespace nuvek
