/*
 * Draws a status item as a tray icon and answers clicks on it. A redraw compares the item's values
 * with those last drawn and rebuilds just the parts that differ. Titles become square images, from
 * a ready outline if one matches and from the font otherwise. A click opens the menu or, without
 * one, performs the item's click action.
 */
#include "app/TrayStatusItemView.h"

#include <QCursor>
#include <QFont>
#include <QFontMetrics>
#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <algorithm>
#include <cmath>

#include "app/QtMenuRenderer.h"

namespace nuvek {

namespace {

constexpr int iconSide = 64;
// As large as fits the square's width (less a pixel each side), at most half its height.
constexpr int largestPixels = iconSide / 2;
// The floor for long titles: below this size they are no longer shrunk, and may be wider than the
// square.
constexpr int smallestPixels = 6;
constexpr int widestTitle = iconSide - 2;
constexpr double outlineUnits = 1000;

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

const TitleOutline* outlineOf(std::span<const TitleOutline> outlines, const std::string& title) {
    const auto found =
        std::find_if(outlines.begin(), outlines.end(),
                     [&](const TitleOutline& outline) { return outline.title == title; });
    return found == outlines.end() ? nullptr : &*found;
}

// Step i uses the coordinates at 2i and 2i+1. The loop stops at the shorter of the two lists, so
// an outline cut short gives a shorter path and no read past the end.
QPainterPath pathOf(const TitleOutline& outline) {
    QPainterPath path;
    const auto point = [&](std::size_t index) {
        return QPointF(outline.points[2 * index], outline.points[2 * index + 1]);
    };
    for (std::size_t i = 0; i < outline.steps.size() && 2 * i + 1 < outline.points.size(); ++i) {
        switch (outline.steps[i]) {
            case 'M':
                path.moveTo(point(i));
                break;
            case 'L':
                path.lineTo(point(i));
                break;
            case 'C':
                if (i + 2 < outline.steps.size() && 2 * (i + 2) + 1 < outline.points.size()) {
                    path.cubicTo(point(i), point(i + 1), point(i + 2));
                }
                // Passes over the two 'D' steps, whose points the curve has used. In "MCDD" the
                // curve at 1 takes points 1, 2 and 3, and the loop ends at 4.
                i += 2;
                break;
            default:
                break;
        }
    }
    return path;
}

// Laid out as the font would lay it out: centred on the line's width and height.
void drawOutline(QImage& image, const TitleOutline& outline) {
    int pixels = largestPixels;
    if (outline.advance > 0) {
        // An advance of 4000 units gives 62 * 1000 / 4000 = 15.5, so 15 pixels; an advance of 1000
        // gives 62, held to 32. Rounding down keeps the text within the width.
        pixels =
            std::clamp(static_cast<int>(std::floor(widestTitle * outlineUnits / outline.advance)),
                       smallestPixels, largestPixels);
    }
    const double scale = pixels / outlineUnits;
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(
        (iconSide - outline.advance * scale) / 2,
        (iconSide - (outline.ascent + outline.descent) * scale) / 2 + outline.ascent * scale);
    painter.scale(scale, scale);
    painter.fillPath(pathOf(outline), Qt::white);
}

}  // namespace

TrayStatusItemView::TrayStatusItemView(std::shared_ptr<StatusItem> item, StatusBar::Perform perform,
                                       std::span<const TitleOutline> outlines)
    : item_(std::move(item)), perform_(std::move(perform)), outlines_(outlines) {
    connect(&tray_, &QSystemTrayIcon::activated, this, &TrayStatusItemView::activated);
    redraw();
}

TrayStatusItemView::~TrayStatusItemView() {
    // Takes the icon off the tray before the members go; the menu, declared after the tray icon,
    // is destroyed first.
    tray_.hide();
}

QFont TrayStatusItemView::titleFont(const StatusItem::Font& font, int pixelSize) {
    QFont qtFont;
    qtFont.setWeight(qtWeight(font.weight));
    if (font.monospacedDigits) qtFont.setStyleHint(QFont::Monospace);
    qtFont.setPixelSize(pixelSize);
    return qtFont;
}

QImage TrayStatusItemView::renderTitle(const std::string& title, const StatusItem::Font& font,
                                       std::span<const TitleOutline> outlines) {
    QImage image(iconSide, iconSide, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    if (title.empty()) return image;
    // A title drawn ahead of time spares the font engine, which costs a small program like the
    // sleep-status helper several megabytes of resident fonts and text-shaping code.
    if (const TitleOutline* outline = outlineOf(outlines, title)) {
        drawOutline(image, *outline);
        return image;
    }
    const QString text = QString::fromStdString(title);
    int pixels = largestPixels;
    // Tries sizes from 32 downwards and stops at the first that fits. The smallest size is taken
    // without measuring, so the loop always leaves a usable one.
    for (; pixels > smallestPixels; --pixels) {
        if (QFontMetrics(titleFont(font, pixels)).horizontalAdvance(text) <= widestTitle) break;
    }
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(titleFont(font, pixels));
    painter.setPen(Qt::white);
    painter.drawText(image.rect(), Qt::AlignCenter, text);
    return image;
}

void TrayStatusItemView::redraw() {
    const StatusItem::Look& look = item_->look();
    // Rendering and sending an icon is the costly part, so a change of length or tooltip alone
    // does not repeat it. The first call draws regardless, because an item with default values
    // would otherwise equal the empty drawnLook_.
    if (!drawnOnce_ || look.title != drawnLook_.title || !(look.font == drawnLook_.font)) {
        iconImage_ = renderTitle(look.title, look.font, outlines_);
        tray_.setIcon(QIcon(QPixmap::fromImage(iconImage_)));
    }
    if (!drawnOnce_ || look.tooltip != drawnLook_.tooltip) {
        tray_.setToolTip(QString::fromStdString(look.tooltip));
    }
    drawnLook_ = look;
    drawnOnce_ = true;

    if (item_->menu() && item_->menu() != drawnMenu_) {
        // The same QMenu is refilled on later changes, so the pointer given to the tray stays
        // valid.
        if (!menu_) menu_ = std::make_unique<QMenu>();
        menu_->clear();
        QtMenuRenderer::render(*item_->menu(), *menu_, perform_);
        tray_.setContextMenu(menu_.get());
        drawnMenu_ = item_->menu();
    }
    // No length means as wide as needed, so shown; a length of zero or less hides the icon.
    const bool shown = !look.length || *look.length > 0;
    if (shown != tray_.isVisible()) tray_.setVisible(shown);
}

void TrayStatusItemView::activated(QSystemTrayIcon::ActivationReason reason) {
    // Only a plain click is handled; other reasons, such as a double click or a request for the
    // context menu, are ignored here.
    if (reason != QSystemTrayIcon::Trigger) return;
    if (menu_) {
        menu_->popup(QCursor::pos());
    } else if (item_->clickAction()) {
        perform_(*item_->clickAction());
    }
}

}  // namespace nuvek
