/*
 * Shows one screenshot as a small picture with a remove button laid over it. The constructor
 * scales the image once into a pixmap, and paintEvent then only places and clips that pixmap. The
 * button does nothing by itself: the owner connects to it through removeButton().
 */
#include "settings/views/FeedbackThumbnail.h"

#include <QPainter>
#include <QPainterPath>

#include "platform/qt/QtImageHandle.h"
#include "ui/ContinuousShape.h"
#include "ui/SystemSymbols.h"
#include "ui/Theme.h"

namespace nuvek {

namespace {

// The remove button: a white cross in a dark translucent circle, 20 across, no chrome.
class RemoveButton final : public QAbstractButton {
  public:
    explicit RemoveButton(QWidget* parent) : QAbstractButton(parent) {
        setFixedSize(20, 20);
        setCursor(Qt::PointingHandCursor);
        setAccessibleName("移除截图");
        SystemSymbols::tag(this, "xmark");
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Theme::black(0.58));
        painter.drawEllipse(QRectF(rect()));
        SystemSymbols::paint(painter, "xmark", QRectF(5, 5, 10, 10), Theme::white());
    }
};

}  // namespace

FeedbackThumbnail::FeedbackThumbnail(const ImageHandle& image, QWidget* parent) : QWidget(parent) {
    setFixedSize(thumbnailSize);
    // Another kind of handle or a null image leaves picture_ null, and paintEvent then fills the
    // shape with a plain colour.
    if (const auto* qt = dynamic_cast<const QtImageHandle*>(&image); qt && !qt->image().isNull()) {
        // Expanding covers the whole area: 1920 x 1080 becomes about 152 x 86, and painting cuts
        // some 12 off each side.
        const QImage filled = qt->image().scaled(thumbnailSize, Qt::KeepAspectRatioByExpanding,
                                                 Qt::SmoothTransformation);
        picture_ = QPixmap::fromImage(filled);
    }
    remove_ = new RemoveButton(this);
    // The button's left edge is at 128 - 6 - 20 = 102.
    remove_->move(width() - 6 - remove_->width(), 6);
}

void FeedbackThumbnail::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QPainterPath shape = continuousRoundedRect(frame, 12);
    // The clip is for the picture only. Restoring before the outline is drawn keeps the clip from
    // shaving off its outer half.
    painter.save();
    painter.setClipPath(shape);
    if (picture_.isNull()) {
        painter.fillPath(shape, Theme::softSurface());
    } else {
        // Centred: the longer side overflows equally on both ends.
        const QPointF origin((width() - picture_.width()) / 2.0,
                             (height() - picture_.height()) / 2.0);
        painter.drawPixmap(origin, picture_);
    }
    painter.restore();
    painter.setPen(QPen(Theme::line(), 1));
    painter.drawPath(shape);
}

}  // namespace nuvek
