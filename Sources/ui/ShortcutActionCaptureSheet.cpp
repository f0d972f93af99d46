/*
 * Lets the user see and drive the model's shortcut capture, while the draft itself lives in the
 * model. A key-down on the capture view goes to keyDown(), which turns plain Escape into cancel,
 * plain Return into confirm when that is allowed, and hands the rest to the model. On a refresh
 * the binding brings the model's draft into the capture area and enables or disables the confirm
 * button. The sheet does not close itself: RootView removes it once the model reports that the
 * capture has ended.
 */
#include "ui/ShortcutActionCaptureSheet.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "ui/ClampedLabel.h"
#include "ui/ContinuousShape.h"
#include "ui/KeyCaptureView.h"
#include "ui/KeyEventTranslation.h"
#include "ui/ModelRefresh.h"
#include "ui/SystemSymbols.h"
#include "ui/TextLabel.h"
#include "ui/Theme.h"
#include "ui/controls/GlassButton.h"

namespace nuvek {

namespace {

// The keyboard tile of the sheet's header.
class IconTile final : public QWidget {
  public:
    explicit IconTile(QWidget* parent) : QWidget(parent) {
        setFixedSize(64, 64);
        SystemSymbols::tag(this, "keyboard");
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(continuousRoundedRect(QRectF(rect()), 16), Theme::accent());
        // The 34-point symbol is centred in the 64-point tile: 15 + 34 + 15 = 64.
        SystemSymbols::paint(painter, "keyboard", QRectF(15, 15, 34, 34), Theme::white());
    }
};

}  // namespace

// The 220 x 44 field showing the combination; clicks on it do nothing.
class ShortcutActionCaptureSheet::CaptureArea final : public QWidget {
  public:
    explicit CaptureArea(QWidget* parent) : QWidget(parent) { setFixedSize(220, 44); }

    // An unchanged draft returns early, so refreshes that leave it alone cause no repaint and no
    // new accessible description.
    void setDraft(const QString& draft) {
        if (draft == draft_) return;
        draft_ = draft;
        setAccessibleDescription(shownText());
        update();
    }
    // An empty draft shows the prompt, and shownColor() tests the same condition, so text and
    // colour switch together.
    QString shownText() const { return draft_.isEmpty() ? QStringLiteral("直接按组合键") : draft_; }
    QColor shownColor() const { return draft_.isEmpty() ? Theme::muted() : Theme::accent(); }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The 2-wide outline is centred on the path, so an inset of 1 keeps its outer half inside
        // the 220 x 44 widget.
        const QPainterPath shape = continuousRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 9);
        painter.fillPath(shape, Theme::white());
        painter.setPen(QPen(Theme::opacity(Theme::accent(), 0.65), 2));
        painter.drawPath(shape);
        painter.setFont(Theme::font(18, QFont::DemiBold, true));
        painter.setPen(shownColor());
        painter.drawText(QRectF(rect()).adjusted(8, 0, -8, 0), Qt::AlignCenter | Qt::TextSingleLine,
                         shownText());
    }
    // Accepting the press stops it from travelling on to the parent sheet.
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }

  private:
    QString draft_;
};

ShortcutActionCaptureSheet::ShortcutActionCaptureSheet(AppModel& model, ModelRefresh& refresh,
                                                       QWidget* parent)
    : QWidget(parent), model_(model) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(34, 30, 34, 30);
    column->setSpacing(22);

    auto* header = new QHBoxLayout();
    header->setSpacing(16);
    header->addWidget(new IconTile(this), 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(6);
    texts->addWidget(makeTextLabel(QStringLiteral("快捷键"), Theme::font(22, QFont::DemiBold),
                                   Theme::ink(), this));
    auto* line = new ClampedLabel(Theme::font(12, QFont::Medium), Theme::muted(), 2, this);
    line->setText(QStringLiteral("设置动作发出的按键，不是左侧触发键。"));
    texts->addWidget(line);
    header->addLayout(texts, 1);
    column->addLayout(header);

    auto* captureRow = new QHBoxLayout();
    captureRow->setSpacing(14);
    captureRow->addStretch(1);
    captureRow->addWidget(makeTextLabel(QStringLiteral("输入："), Theme::font(14, QFont::DemiBold),
                                        Theme::ink(), this),
                          0, Qt::AlignVCenter);
    area_ = new CaptureArea(this);
    // The capture view is a child laid over the whole area without a layout; setting its geometry
    // once is enough because the area's size is fixed.
    capture_ = new KeyCaptureView(area_);
    capture_->setGeometry(area_->rect());
    capture_->setOnKeyDown([this](const QKeyEvent& event) { keyDown(event); });
    captureRow->addWidget(area_, 0, Qt::AlignVCenter);
    captureRow->addStretch(1);
    column->addLayout(captureRow);

    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(12);
    buttons->addStretch(1);
    cancel_ = new GlassButton(QStringLiteral("取消"), QStringLiteral("xmark"), Theme::muted(),
                              false, this);
    confirm_ = new GlassButton(QStringLiteral("确定"), QStringLiteral("checkmark"), Theme::accent(),
                               true, this);
    buttons->addWidget(cancel_);
    buttons->addWidget(confirm_);
    buttons->addStretch(1);
    column->addLayout(buttons);

    connect(cancel_, &QAbstractButton::clicked, this,
            [this] { model_.cancelShortcutActionCapture(); });
    connect(confirm_, &QAbstractButton::clicked, this,
            [this] { model_.confirmShortcutActionCapture(); });

    // The callback uses area_ and confirm_, so both must exist before the update() below.
    bindings_.bind([this] { return model_.shortcutActionCaptureDraft.get(); },
                   [this](const std::string& draft) {
                       area_->setDraft(QString::fromStdString(draft));
                       // The button tests the trimmed draft while the area tests the raw one: a
                       // draft of blanks would be shown as it is, yet could not be confirmed.
                       updateEnabled(confirm_, !QString::fromStdString(draft).trimmed().isEmpty());
                   });
    bindings_.update();
    capture_->setActive(true);
    // The constructor's parameter hides the method of the same name, hence the explicit this-> in
    // the callback.
    refresh.watch(this, [this] { this->refresh(); });
}

void ShortcutActionCaptureSheet::refresh() {
    bindings_.update();
    capture_->setActive(true);  // a redraw takes the focus back to the capture area
}

QString ShortcutActionCaptureSheet::shownText() const {
    return area_->shownText();
}
QColor ShortcutActionCaptureSheet::shownColor() const {
    return area_->shownColor();
}

void ShortcutActionCaptureSheet::keyDown(const QKeyEvent& event) {
    // Escape and Return are the sheet's cancel and default keys; Return reaches the capture
    // area while "确定" is disabled.
    if (event.key() == Qt::Key_Escape && event.modifiers() == Qt::NoModifier) {
        model_.cancelShortcutActionCapture();
        return;
    }
    // Enter on the number pad carries KeypadModifier, which is masked out so that it confirms like
    // Return. Shift+Return keeps a modifier and goes on to be captured.
    if ((event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) &&
        (event.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && confirm_->isEnabled()) {
        model_.confirmShortcutActionCapture();
        return;
    }
    // Whatever is left counts as input, including Escape with a modifier and Return while nothing
    // can be confirmed.
    model_.applyShortcutActionCaptured(keyDownEvent(event));
}

void ShortcutActionCaptureSheet::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Theme::softSurface());
}

}  // namespace nuvek
