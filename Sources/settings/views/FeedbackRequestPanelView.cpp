/*
 * Builds the feedback form and carries out its actions. The constructor stacks an optional header,
 * the main card and the status bar, and the make functions store the controls that later code
 * reads or updates. Pasting and removing change the attachment list, after which
 * attachmentsChanged rebuilds the thumbnails from it, so the list is the source and the strip only
 * its picture. Saving passes the editor's text, the contact and the list to the writer. Pasting
 * and saving report their outcome through setStatus.
 */
#include "settings/views/FeedbackRequestPanelView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

#include "AppModel.h"
#include "platform/Pasteboard.h"
#include "platform/PasteboardAddresses.h"
#include "platform/UrlOpener.h"
#include "platform/UuidSource.h"
#include "platform/linux/RandomUuidSource.h"
#include "platform/linux/SystemClock.h"
#include "platform/posix/ApplicationBundleFileReader.h"
#include "platform/qt/QtImageHandle.h"
#include "platform/qt/QtPasteboard.h"
#include "platform/qt/QtUrlOpener.h"
#include "rules/MakerSite.h"
#include "rules/Utf8Text.h"
#include "settings/FeedbackPackageWriter.h"
#include "settings/views/FeedbackThumbnail.h"
#include "ui/ClampedLabel.h"
#include "ui/ContinuousShape.h"
#include "ui/ShadowCaster.h"
#include "ui/SymbolView.h"
#include "ui/SystemSymbols.h"
#include "ui/TextLabel.h"
#include "ui/Theme.h"
#include "ui/controls/GlassButton.h"

namespace nuvek {

namespace {

constexpr const char* nothingUsableText = "剪贴板里没有可用的图片或文字。";

// A rounded rectangle of one fill and a one-point outline behind its children.
class RoundedBox : public QWidget {
  public:
    RoundedBox(QColor fill, QColor outline, double radius, QWidget* parent)
        : QWidget(parent), fill_(fill), outline_(outline), radius_(radius) {}

  protected:
    // The inset keeps the one-point outline wholly inside the widget. An outline of alpha 0 is not
    // stroked at all, which lets a caller ask for a plain filled box.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QPainterPath shape =
            continuousRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius_);
        painter.fillPath(shape, fill_);
        if (outline_.alpha() > 0) {
            painter.setPen(QPen(outline_, 1));
            painter.drawPath(shape);
        }
    }

  private:
    QColor fill_;
    QColor outline_;
    double radius_;
};

// The white card of the form, with a faint shadow (black 0.04, radius 10, 6 down).
class MainCard final : public RoundedBox, public ShadowCaster {
  public:
    // RoundedBox comes first among the bases, so the widget part already exists when ShadowCaster
    // receives this.
    explicit MainCard(QWidget* parent)
        : RoundedBox(Theme::surface(), Theme::white(0.82), 14, parent), ShadowCaster(this) {}

    // Takes the rectangle at the time of the call, so the shadow has the card's current size. The
    // 14 repeats the corner radius given to RoundedBox above; change both together or the shadow's
    // corners no longer match the card's.
    std::optional<ShadowSpec> shadow() const override {
        return ShadowSpec{QRectF(rect()), 14, false, Theme::black(0.04), 10, {0, 6}};
    }
};

QLabel* label(const QString& text, double size, QFont::Weight weight, const QColor& colour,
              QWidget* parent) {
    return makeTextLabel(text, Theme::font(size, weight), colour, parent);
}

// Text that a widget of transparent background shows over its owner's box.
void makeTransparent(QWidget* widget, const QColor& text) {
    // Starts from the widget's own palette, so the roles not set here keep their colours.
    QPalette colours = widget->palette();
    colours.setColor(QPalette::Text, text);
    colours.setColor(QPalette::Base, Theme::clear());
    colours.setColor(QPalette::Window, Theme::clear());
    colours.setColor(QPalette::PlaceholderText, Theme::opacity(Theme::muted(), 0.7));
    widget->setPalette(colours);
    widget->setAttribute(Qt::WA_TranslucentBackground);
}

}  // namespace

// One clipboard object serves both the pasteboard and the image reader. The lambda holds its own
// shared pointer, so the reader stays usable for as long as it is kept, and both look at the same
// clipboard.
FeedbackServices FeedbackServices::forProgram(const AppModel& model) {
    // The same kinds of service the program's environment holds; the form only needs them
    // while it is on screen.
    auto clipboard = std::make_shared<QtPasteboard>();
    Paths paths;
    // Goes up two levels from the model's file: /data/app/model.json would give /data as the
    // support folder.
    paths.applicationSupport = model.fileURL.parent_path().parent_path();
    // When the bundle cannot be read, the writer gets an empty dictionary and the form still
    // works.
    const auto bundle = readApplicationBundle(model.appBundlePath());
    return {
        clipboard, [clipboard] { return clipboard->images(); }, std::make_shared<QtUrlOpener>(),
        std::make_shared<RandomUuidSource>(),
        std::make_shared<FeedbackPackageWriter>(std::make_shared<SystemClock>(), paths,
                                                bundle ? bundle->info : PlistValue::Dictionary{})};
}

std::string FeedbackRequestPanelView::feedbackPageURL() {
    return std::string(kMakerSiteOrigin) + "/mac/feedback.html";
}

// The card and the status bar have to be built before the closing attachmentsChanged, which
// dereferences the count label, hint row, strip and thumbnail layout. With no attachments yet,
// that call sets the starting state: a count of 0, the hint shown and the strip hidden.
FeedbackRequestPanelView::FeedbackRequestPanelView(FeedbackServices services, bool showsHeader,
                                                   QWidget* parent)
    : QWidget(parent), services_(std::move(services)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, showsHeader ? 4 : 0, 0, 18);
    column->setSpacing(16);
    // Without a header header_ stays null, so callers of header() have to allow for that.
    if (showsHeader) column->addWidget(header_ = makeHeader());
    column->addWidget(makeMainCard());
    column->addWidget(makeStatusBar());
    column->addStretch(1);
    attachmentsChanged();
}

FeedbackRequestPanelView::~FeedbackRequestPanelView() = default;

QWidget* FeedbackRequestPanelView::makeHeader() {
    auto* header = new QWidget(this);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(4, 0, 4, 0);
    row->setSpacing(14);
    auto* tile = new RoundedBox(Theme::accent(), Theme::clear(), 13, header);
    tile->setFixedSize(48, 48);
    auto* tileLayout = new QVBoxLayout(tile);
    tileLayout->setContentsMargins(0, 0, 0, 0);
    tileLayout->addWidget(
        new SymbolView("bubble.left.and.text.bubble.right.fill", Theme::white(), 22, tile), 0,
        Qt::AlignCenter);
    row->addWidget(tile);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(5);
    texts->addWidget(label("需求", 22, QFont::DemiBold, Theme::ink(), header));
    texts->addWidget(
        label("把问题或想法写下来，截图可以直接贴。", 13, QFont::Normal, Theme::muted(), header));
    row->addLayout(texts);
    row->addStretch(1);
    return header;
}

// Builds the card from top to bottom: editor, screenshots, contact, actions. The editor, contact
// field, count label, hint row, strip and save button are kept in members because other methods
// need them; the remaining widgets are reached only through their parents.
QWidget* FeedbackRequestPanelView::makeMainCard() {
    auto* card = new MainCard(this);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(18, 18, 18, 18);
    column->setSpacing(18);

    // The problem or wish.
    auto* detailColumn = new QVBoxLayout;
    detailColumn->setSpacing(8);
    detailColumn->addWidget(
        label("请写下你遇到的问题或想要的功能", 15, QFont::DemiBold, Theme::ink(), card));
    auto* editorBox = new RoundedBox(Theme::softSurface(), Theme::line(), 12, card);
    editorBox->setMinimumHeight(220);
    auto* editorLayout = new QVBoxLayout(editorBox);
    editorLayout->setContentsMargins(8, 8, 8, 8);
    detailEditor_ = new QPlainTextEdit(editorBox);
    detailEditor_->setFrameShape(QFrame::NoFrame);
    detailEditor_->setFont(Theme::font(14, QFont::Normal));
    detailEditor_->setAccessibleName("请写下你遇到的问题或想要的功能");
    makeTransparent(detailEditor_, Theme::ink());
    // A scroll area draws its content on a separate viewport widget, which must not fill its
    // background either, or it would cover the rounded box behind the editor.
    detailEditor_->viewport()->setAutoFillBackground(false);
    editorLayout->addWidget(detailEditor_);
    detailColumn->addWidget(editorBox);
    column->addLayout(detailColumn);

    // The screenshots.
    auto* attachmentColumn = new QVBoxLayout;
    attachmentColumn->setSpacing(12);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    titleRow->addWidget(label("截图", 14, QFont::DemiBold, Theme::ink(), card));
    countLabel_ = label("0", 12, QFont::Medium, Theme::muted(), card);
    titleRow->addWidget(countLabel_);
    titleRow->addStretch(1);
    auto* pasteButton =
        new GlassButton("粘贴截图", "doc.on.clipboard", Theme::muted(), false, card);
    connect(pasteButton, &QAbstractButton::clicked, this, [this] { pasteFromClipboard(); });
    titleRow->addWidget(pasteButton);
    attachmentColumn->addLayout(titleRow);

    // The hint row and the strip below share one place in the column: attachmentsChanged shows the
    // hint while the list is empty and the strip otherwise.
    hintRow_ = new RoundedBox(Theme::softSurface(), Theme::clear(), 12, card);
    hintRow_->setFixedHeight(58);
    auto* hint = new QHBoxLayout(hintRow_);
    hint->setContentsMargins(14, 0, 14, 0);
    hint->setSpacing(10);
    hint->addWidget(new SymbolView("photo.on.rectangle.angled", Theme::muted(), 18, hintRow_));
    hint->addWidget(label("可以先截图，再点“粘贴截图”；也可以把图片文件复制后粘贴。", 13,
                          QFont::Normal, Theme::muted(), hintRow_));
    hint->addStretch(1);
    attachmentColumn->addWidget(hintRow_);

    strip_ = new QScrollArea(card);
    strip_->setFrameShape(QFrame::NoFrame);
    strip_->setWidgetResizable(true);
    strip_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    strip_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    makeTransparent(strip_, Theme::ink());
    strip_->viewport()->setAutoFillBackground(false);
    auto* stripContent = new QWidget;
    stripContent->setAutoFillBackground(false);
    thumbnails_ = new QHBoxLayout(stripContent);
    thumbnails_->setContentsMargins(0, 0, 0, 2);
    thumbnails_->setSpacing(12);
    // This stretch keeps the thumbnails to the left and has to remain the last item of the layout.
    // attachmentsChanged inserts in front of it and counts on it being there when it clears the
    // row.
    thumbnails_->addStretch(1);
    strip_->setWidget(stripContent);
    // Room for a thumbnail, the bottom margin of 2 and a horizontal scroll bar, so that the bar
    // does not cover the pictures when it appears. With a bar 14 high this is 86 + 2 + 14 = 102.
    strip_->setFixedHeight(FeedbackThumbnail::thumbnailSize.height() + 2 +
                           strip_->horizontalScrollBar()->sizeHint().height());
    attachmentColumn->addWidget(strip_);
    column->addLayout(attachmentColumn);

    // The optional contact.
    auto* contactColumn = new QVBoxLayout;
    contactColumn->setSpacing(7);
    contactColumn->addWidget(label("联系方式（可选）", 12, QFont::DemiBold, Theme::muted(), card));
    auto* contactBox = new RoundedBox(Theme::softSurface(), Theme::line(), 10, card);
    contactBox->setFixedHeight(38);
    auto* contactLayout = new QHBoxLayout(contactBox);
    contactLayout->setContentsMargins(12, 0, 12, 0);
    contactField_ = new QLineEdit(contactBox);
    contactField_->setFrame(false);
    contactField_->setFont(Theme::font(14, QFont::Normal));
    contactField_->setPlaceholderText("微信、手机号、邮箱或备注，可不填");
    contactField_->setAccessibleName("联系方式（可选）");
    makeTransparent(contactField_, Theme::ink());
    contactLayout->addWidget(contactField_);
    contactColumn->addWidget(contactBox);
    column->addLayout(contactColumn);

    // The two actions.
    auto* actions = new QHBoxLayout;
    actions->setSpacing(10);
    saveButton_ = new GlassButton("复制并保存反馈", "doc.on.doc.fill", Theme::accent(), true, card);
    // 168 is a lower limit: a label that needs more, for example 190, widens the button instead of
    // being cut.
    saveButton_->setMinimumSize(std::max(168, saveButton_->sizeHint().width()), 36);
    connect(saveButton_, &QAbstractButton::clicked, this, [this] { copyAndSaveFeedback(); });
    actions->addWidget(saveButton_);
    actions->addStretch(1);
    auto* website = new QToolButton(card);
    website->setText("打开反馈页");
    website->setIcon(SystemSymbols::icon("safari", Theme::muted(), 14));
    website->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    website->setAutoRaise(true);
    website->setCursor(Qt::PointingHandCursor);
    website->setFont(Theme::font(13, QFont::Medium));
    QPalette colours = website->palette();
    colours.setColor(QPalette::ButtonText, Theme::muted());
    website->setPalette(colours);
    connect(website, &QAbstractButton::clicked, this, [this] { openFeedbackWebsite(); });
    actions->addWidget(website);
    column->addLayout(actions);
    return card;
}

QWidget* FeedbackRequestPanelView::makeStatusBar() {
    auto* bar = new QWidget(this);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(4, 0, 4, 0);
    row->setSpacing(8);
    statusIcon_ = new SymbolView("info.circle", Theme::muted(), 14, bar);
    row->addWidget(statusIcon_, 0, Qt::AlignVCenter);
    statusLabel_ = new ClampedLabel(Theme::font(12, QFont::Normal), Theme::muted(), 2, bar);
    // statusText_ already holds the opening hint from its member initializer, so the label and
    // statusText() agree from the start.
    statusLabel_->setText(statusText_);
    row->addWidget(statusLabel_, 1);
    return bar;
}

void FeedbackRequestPanelView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Takes the focus only while the editor is empty, so showing a half-filled form again does not
    // pull the cursor away from another field.
    if (detailEditor_->document()->isEmpty()) detailEditor_->setFocus(Qt::OtherFocusReason);
}

QString FeedbackRequestPanelView::detail() const {
    return detailEditor_->toPlainText();
}

QString FeedbackRequestPanelView::contact() const {
    return contactField_->text();
}

// Walks the layout rather than the attachments, which gives the buttons in display order. The
// trailing stretch has no widget, so the cast yields null and it is skipped.
std::vector<QWidget*> FeedbackRequestPanelView::removeButtons() const {
    std::vector<QWidget*> buttons;
    for (int index = 0; index < thumbnails_->count(); ++index) {
        if (auto* thumbnail =
                qobject_cast<FeedbackThumbnail*>(thumbnails_->itemAt(index)->widget())) {
            buttons.push_back(thumbnail->removeButton());
        }
    }
    return buttons;
}

// Keeps the text and its label in step. The icon depends on lastSavedURL_, so a caller that
// records a save has to set that member before calling this.
void FeedbackRequestPanelView::setStatus(const QString& text) {
    statusText_ = text;
    statusLabel_->setText(text);
    // The check mark stays from the first successful save on, whatever the line says later.
    if (lastSavedURL_) statusIcon_->setSymbol("checkmark.circle.fill", Theme::teal());
}

// Has to run after every change to attachments_. Clearing stops at one remaining item, the
// trailing stretch, and the new thumbnails go in before it.
void FeedbackRequestPanelView::attachmentsChanged() {
    // Rebuilt whole: thumbnails are few, and each is scaled once when made.
    while (thumbnails_->count() > 1) {
        QLayoutItem* item = thumbnails_->takeAt(0);
        delete item->widget();
        delete item;
    }
    // Counting up from 0 puts the thumbnails in the order of the list, ahead of the stretch.
    int position = 0;
    for (const FeedbackAttachment& attachment : attachments_) {
        auto* thumbnail = new FeedbackThumbnail(*attachment.image, thumbnails_->parentWidget());
        // The handler gets its own copy of the id, because the reference into attachments_ does
        // not stay valid once the list changes. An index would not do either, since removals shift
        // the later ones.
        const std::string id = attachment.id;
        connect(thumbnail->removeButton(), &QAbstractButton::clicked, this,
                [this, id] { removeAttachment(id); });
        thumbnails_->insertWidget(position++, thumbnail);
    }
    countLabel_->setText(QString::number(attachments_.size()));
    hintRow_->setVisible(attachments_.empty());
    strip_->setVisible(!attachments_.empty());
}

// Tries image data and copied image files first and adds whatever both yield. Text is considered
// only when neither gave an image, so one paste never changes both the screenshots and the editor.
void FeedbackRequestPanelView::pasteFromClipboard() {
    Pasteboard& pasteboard = *services_.pasteboard;
    std::vector<FeedbackAttachment> pasted;
    for (const auto& image : services_.pasteboardImages()) {
        // Counts the attachments already held and those collected in this paste: with two held and
        // one collected, the next is clipboard-4.png. Removal goes by the id, not by this name.
        const std::size_t number = attachments_.size() + pasted.size() + 1;
        pasted.push_back(
            {services_.uuids->next(), image, "clipboard-" + std::to_string(number) + ".png"});
    }
    // Copied image files come as file addresses; any other address would need the network and
    // is skipped, so that pasting never waits.
    for (const std::string& url : pasteboardURLs(pasteboard.snapshot())) {
        auto image = QtImageHandle::fromFileURL(url);
        // An address that gives no image is passed over without a message, and the others are
        // still added.
        if (!image) continue;
        const QString fileName = QUrl(QString::fromStdString(url)).fileName();
        pasted.push_back({services_.uuids->next(), std::move(image), fileName.toStdString()});
    }
    if (!pasted.empty()) {
        const std::size_t count = pasted.size();
        // New screenshots go after the existing ones, so earlier thumbnails keep their places.
        attachments_.insert(attachments_.end(), std::make_move_iterator(pasted.begin()),
                            std::make_move_iterator(pasted.end()));
        attachmentsChanged();
        setStatus("已粘贴 " + QString::number(count) + " 张截图。");
        return;
    }
    const std::optional<std::string> text = pasteboard.string();
    // Text of nothing but whitespace counts as none. The trimming serves this test alone: the text
    // is inserted as it was copied.
    if (text && !trimWhitespace(*text).empty()) {
        const QString pastedText = QString::fromStdString(*text);
        // Pasted text never replaces what was typed: "A" in the editor and "B" on the clipboard
        // give "A", an empty line, then "B".
        if (detail().isEmpty()) {
            detailEditor_->setPlainText(pastedText);
        } else {
            detailEditor_->setPlainText(detail() + "\n\n" + pastedText);
        }
        setStatus("已把剪贴板文字加入内容。");
        return;
    }
    setStatus(nothingUsableText);
}

void FeedbackRequestPanelView::removeAttachment(const std::string& id) {
    // An id that is not in the list removes nothing, and the rebuild that follows then shows the
    // same thumbnails again.
    std::erase_if(attachments_, [&](const FeedbackAttachment& each) { return each.id == id; });
    attachmentsChanged();
}

// Writes the package before touching the clipboard, so a failed save leaves the clipboard and the
// last saved path as they were and only changes the status line. After a success the form keeps
// its text and screenshots, and another click writes again from the current state.
void FeedbackRequestPanelView::copyAndSaveFeedback() {
    const auto result =
        services_.writer->write(detail().toStdString(), contact().toStdString(), attachments_);
    if (!result) {
        setStatus("保存反馈包失败：" + QString::fromStdString(result.error().description));
        return;
    }
    services_.pasteboard->clearContents();
    (void)services_.pasteboard->setString(result->markdown);
    // Set before setStatus, which reads it to decide on the check mark; the other way round, the
    // first save would keep the info icon.
    lastSavedURL_ = result->markdownURL;
    setStatus("已复制并保存反馈包：" + QString::fromStdString(result->directory.string()));
    (void)services_.urlOpener->revealInFileViewer({result->markdownURL});
}

// The result of opening the page is dropped, so the status line stays the same whether or not it
// worked.
void FeedbackRequestPanelView::openFeedbackWebsite() {
    (void)services_.urlOpener->openURL(feedbackPageURL());
}

}  // namespace nuvek
