#include "app/TrayStatusItemView.h"

#include <QCursor>
#include <QFont>
#include <QFontMetrics>
#include <QIcon>
#include <QPainter>
#include <QPixmap>

#include "app/QtMenuRenderer.h"

namespace nuvek {

namespace {

constexpr int iconSide = 64;

QFont::Weight qtWeight(StatusItem::Font::Weight weight) {
    switch (weight) {
        case StatusItem::Font::Weight::medium:
            return QFont::Medium;
        case StatusItem::Font::Weight::semibold:
            return QFont::DemiBold;
        case StatusItem::Font::Weight::regular:
            break;
    }
    return QFont::Normal;
}

}  // namespace

TrayStatusItemView::TrayStatusItemView(std::shared_ptr<StatusItem> item, StatusBar::Perform perform)
    : item_(std::move(item)), perform_(std::move(perform)) {
    connect(&tray_, &QSystemTrayIcon::activated, this, &TrayStatusItemView::activated);
    redraw();
}

TrayStatusItemView::~TrayStatusItemView() {
    tray_.hide();
}

QImage TrayStatusItemView::renderTitle(const std::string& title, const StatusItem::Font& font) {
    QImage image(iconSide, iconSide, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    if (title.empty()) return image;
    const QString text = QString::fromStdString(title);
    QFont qtFont;
    qtFont.setWeight(qtWeight(font.weight));
    if (font.monospacedDigits) qtFont.setStyleHint(QFont::Monospace);
    // As large as fits the square's width, at most half its height.
    int pixels = iconSide / 2;
    for (; pixels > 6; --pixels) {
        qtFont.setPixelSize(pixels);
        if (QFontMetrics(qtFont).horizontalAdvance(text) <= iconSide - 2) break;
    }
    qtFont.setPixelSize(pixels);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(qtFont);
    painter.setPen(Qt::white);
    painter.drawText(image.rect(), Qt::AlignCenter, text);
    return image;
}

void TrayStatusItemView::redraw() {
    const StatusItem::Look& look = item_->look();
    if (!drawnOnce_ || look.title != drawnLook_.title || !(look.font == drawnLook_.font)) {
        iconImage_ = renderTitle(look.title, look.font);
        tray_.setIcon(QIcon(QPixmap::fromImage(iconImage_)));
    }
    if (!drawnOnce_ || look.tooltip != drawnLook_.tooltip) {
        tray_.setToolTip(QString::fromStdString(look.tooltip));
    }
    drawnLook_ = look;
    drawnOnce_ = true;

    if (item_->menu() && item_->menu() != drawnMenu_) {
        if (!menu_) menu_ = std::make_unique<QMenu>();
        menu_->clear();
        QtMenuRenderer::render(*item_->menu(), *menu_, perform_);
        tray_.setContextMenu(menu_.get());
        drawnMenu_ = item_->menu();
    }
    const bool shown = !look.length || *look.length > 0;
    if (shown != tray_.isVisible()) tray_.setVisible(shown);
}

void TrayStatusItemView::activated(QSystemTrayIcon::ActivationReason reason) {
    if (reason != QSystemTrayIcon::Trigger) return;
    if (menu_) {
        menu_->popup(QCursor::pos());
    } else if (item_->clickAction()) {
        perform_(*item_->clickAction());
    }
}

}  // namespace nuvek
