/*
 * Assembles the settings sheet from a header, a scrolling column of cards and a footer, and paints
 * a gradient behind them. The cards get the model and the refresh and look after themselves; the
 * sheet itself follows only the status message. Small local widgets draw the brand image and the
 * footer and keep the status on one line. Closing is left to the dismiss callback that the owner
 * passes in.
 */
#include "settings/views/SettingsSheetView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include "AppModel.h"
#include "settings/views/SettingsCardsView.h"
#include "settings/views/SheetCloseButton.h"
#include "settings/views/SheetHeader.h"
#include "ui/Binding.h"
#include "ui/ContinuousShape.h"
#include "ui/ModelRefresh.h"
#include "ui/ModuleVocabulary.h"
#include "ui/ShadowCaster.h"
#include "ui/SymbolView.h"
#include "ui/TextLabel.h"
#include "ui/Theme.h"

namespace nuvek {

namespace {

// The brand image, 48 points, continuous corners of 12, a soft accent shadow.
class BrandImage final : public QWidget, public ShadowCaster {
  public:
    explicit BrandImage(QWidget* parent) : QWidget(parent), ShadowCaster(this) {
        setFixedSize(48, 48);
        setProperty("brandIcon", true);
    }
    // The radius of 12 repeats the clip radius in paintEvent; change both together, or the shadow
    // no longer fits the image's corners.
    std::optional<ShadowSpec> shadow() const override {
        return ShadowSpec{QRectF(rect()), 12, false, Theme::opacity(Theme::accent(), 0.16), 10,
                          {0, 5}};
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setClipPath(continuousRoundedRect(QRectF(rect()), 12));
        painter.drawPixmap(rect(), brandIcon(48, devicePixelRatioF()));
    }
};

// The footer: white at 0.74 with a one-point rule along its top.
class Footer final : public QWidget {
  public:
    explicit Footer(QWidget* parent) : QWidget(parent) { setFixedHeight(44); }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), Theme::white(0.74));
        // Painted after the translucent fill, so that the rule lies on top of it.
        painter.fillRect(QRect(0, 0, width(), 1), Theme::line());
    }
};

// A one-line label that cuts its text at the end rather than growing.
class OneLineLabel final : public QLabel {
  public:
    using QLabel::QLabel;
    // A QLabel would otherwise ask for the width of its text, and a long status would push against
    // the sheet's fixed width. A minimum width of 0 lets the layout make the label narrower than
    // its text.
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }

    // Refreshes call this again and again, so an unchanged text returns early. The tooltip holds
    // the whole text, including what the label has cut off.
    void setFullText(const QString& text) {
        if (text == full_) return;
        full_ = text;
        setToolTip(text);
        elide();
    }
    QString fullText() const { return full_; }

  protected:
    void resizeEvent(QResizeEvent* event) override {
        QLabel::resizeEvent(event);
        elide();
    }

  private:
    // Cuts from full_ and not from the text on show, so a wider label gets the lost words back.
    // Line breaks become spaces first, which keeps the result on one line.
    void elide() {
        QString line = full_;
        line.replace('\n', ' ');
        setText(fontMetrics().elidedText(line, Qt::ElideRight, width()));
    }
    QString full_;
};

}  // namespace

SettingsSheetView::SettingsSheetView(AppModel& model, ModelRefresh& refresh,
                                     std::function<void()> dismiss, QWidget* parent)
    : QWidget(parent), model_(model) {
    setFixedSize(sheetSize);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new SheetHeader(this);
    QHBoxLayout* headerRow = &header->row();
    headerRow->addWidget(new BrandImage(header), 0, Qt::AlignVCenter);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(4);
    titles->addWidget(
        makeTextLabel("设置", Theme::font(23, QFont::DemiBold), Theme::ink(), header));
    titles->addWidget(makeTextLabel("入口、权限和说明。", Theme::font(12, QFont::Medium),
                                    Theme::muted(), header));
    headerRow->addLayout(titles);
    headerRow->addStretch(1);
    close_ = new SheetCloseButton(header);
    // The callback is moved into the connection, so the parameter must not be used below. It may
    // be empty, and calling an empty std::function would throw, hence the test.
    connect(close_, &QAbstractButton::clicked, this, [dismiss = std::move(dismiss)] {
        if (dismiss) dismiss();
    });
    headerRow->addWidget(close_, 0, Qt::AlignVCenter);
    column->addWidget(header);

    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll_->setAutoFillBackground(false);
    scroll_->viewport()->setAutoFillBackground(false);
    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    auto* contentColumn = new QVBoxLayout(content);
    contentColumn->setContentsMargins(24, 0, 24, 24);
    cards_ = new SettingsCardsView(model, refresh, SettingsCardsView::Variant::sheet,
                                   SettingsCardsView::defaultSoftwareDescription, content);
    contentColumn->addWidget(cards_);
    contentColumn->addStretch(1);
    // The scroll area takes ownership of content here, which is why it was created without a
    // parent. Its layout and cards are already in place, as Qt asks before setWidget.
    scroll_->setWidget(content);
    column->addWidget(scroll_, 1);

    auto* footer = new Footer(this);
    auto* footerRow = new QHBoxLayout(footer);
    footerRow->setContentsMargins(24, 0, 24, 0);
    footerRow->setSpacing(8);
    footerRow->addWidget(new SymbolView("checkmark.circle.fill", Theme::teal(), 14, footer));
    auto* status = new OneLineLabel(footer);
    // Set before the first text, because the label elides with its current font metrics and does
    // not cut again when the font changes.
    status->setFont(Theme::font(12, QFont::Medium));
    QPalette colours = status->palette();
    colours.setColor(QPalette::WindowText, Theme::muted());
    status->setPalette(colours);
    // The status is shown literally, even if it holds characters that QLabel would take for
    // markup.
    status->setTextFormat(Qt::PlainText);
    footer_ = status;
    footerRow->addWidget(status, 1);
    column->addWidget(footer);

    // Captures the label by its own type, since footer_ is a plain QLabel pointer without
    // setFullText. The direct call below fills the footer without waiting for a refresh.
    const auto update = [this, status] {
        status->setFullText(QString::fromStdString(model_.statusMessage));
    };
    update();
    refresh.watch(this, update);
}

void SettingsSheetView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QLinearGradient background(0, 0, width(), height());
    background.setColorAt(0, Theme::rgb(0.955, 0.978, 0.985));
    background.setColorAt(1, Theme::appBackground());
    painter.fillRect(rect(), background);
}

// Both settings can be changed outside the app while the sheet is hidden, so they are read on each
// show and not just at construction.
void SettingsSheetView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    model_.refreshAccessibilityStatus();
    model_.refreshLaunchAtLoginStatus();
}

}  // namespace nuvek
