/*
 * Lays out the overlay and keeps it in step with the model. The constructor builds the widgets,
 * then binds the model's overlay state to showState, which fills the labels, picks message or
 * grid, and hands each entry to a tile. When the selection has changed, showState queues
 * scrollSelectedApp, which reads the model again and animates the vertical scroll bar. tiles_
 * follows the order of the entries, so one index serves both.
 */
#include "switcher/views/ClassicTabSwitcherHUDView.h"

#include <QEasingCurve>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include "switcher/views/ClassicTabSwitcherAppItem.h"
#include "ui/ModelRefresh.h"
#include "ui/SystemSymbols.h"
#include "ui/Theme.h"

namespace nuvek {

namespace {

QPixmap hudBrandIcon(int size) {
    const QString resource = QStringLiteral(":/AppIcon.png");
    if (QFile::exists(resource)) {
        return QPixmap(resource).scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    return SystemSymbols::pixmap("command.square.fill", Theme::teal(), size);
}

}  // namespace

ClassicTabSwitcherHUDView::ClassicTabSwitcherHUDView(AppModel& model, ModelRefresh& refresh,
                                                     SwitcherIconSource* icons, QWidget* parent)
    : QWidget(parent), model_(model), icons_(icons) {
    // These are the class's own constants, which hide QWidget::width() and height() inside it.
    setFixedSize(width, height);
    setAttribute(Qt::WA_TranslucentBackground);
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(24, 18, 24, 18);
    stack->setSpacing(12);

    auto* header = new QHBoxLayout();
    header->setSpacing(8);
    auto* icon = new QLabel(this);
    icon->setFixedSize(24, 24);
    icon->setPixmap(hudBrandIcon(24));
    auto* title = new QLabel(QStringLiteral("Windows 经典 Tab 习惯"), this);
    title->setFont(Theme::font(13, QFont::DemiBold));
    QPalette titlePalette = title->palette();
    titlePalette.setColor(QPalette::WindowText, Theme::withAlpha(Theme::ink(), 0.86));
    title->setPalette(titlePalette);
    count_ = new QLabel(this);
    count_->setFont(Theme::font(11, QFont::Medium));
    QPalette countPalette = count_->palette();
    countPalette.setColor(QPalette::WindowText, Theme::withAlpha(Theme::muted(), 0.86));
    count_->setPalette(countPalette);
    header->addWidget(icon);
    header->addWidget(title);
    header->addStretch(1);
    header->addWidget(count_);
    stack->addLayout(header);

    message_ = new QLabel(this);
    message_->setFont(Theme::font(18, QFont::DemiBold));
    message_->setAlignment(Qt::AlignCenter);
    message_->setWordWrap(true);
    QPalette messagePalette = message_->palette();
    messagePalette.setColor(QPalette::WindowText, Theme::ink());
    message_->setPalette(messagePalette);
    // The message and the grid have the same stretch, and showState shows one at a time, so the
    // visible one can use the room below the header.
    stack->addWidget(message_, 1);

    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setMaximumHeight(maximumGridHeight);
    scroll_->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    scroll_->viewport()->setAutoFillBackground(false);
    gridContent_ = new QWidget();
    gridContent_->setAttribute(Qt::WA_TranslucentBackground);
    gridLayout_ = new QGridLayout(gridContent_);
    gridLayout_->setContentsMargins(4, 2, 4, 2);
    gridLayout_->setHorizontalSpacing(10);
    gridLayout_->setVerticalSpacing(10);
    gridLayout_->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    // Done once the layout is in place, as QScrollArea requires. From here the scroll area owns
    // gridContent_, which was made without a parent.
    scroll_->setWidget(gridContent_);
    stack->addWidget(scroll_, 1);

    scrollAnimation_ = new QPropertyAnimation(scroll_->verticalScrollBar(), "value", this);
    scrollAnimation_->setDuration(120);
    scrollAnimation_->setEasingCurve(QEasingCurve::OutCubic);

    // Binding comes after the labels, the grid and the animation are built, because showState and
    // the scroll it queues use them.
    bindings_.bind([this] { return model_.classicTabSwitcherHUDState.get(); },
                   [this](const ClassicTabSwitcherHUDState& state) { showState(state); });
    bindings_.update();
    refresh.watch(this, [this] { bindings_.update(); });
}

void ClassicTabSwitcherHUDView::showState(const ClassicTabSwitcherHUDState& state) {
    const auto& apps = state.apps;
    updateText(count_, apps.empty() ? QStringLiteral("正在准备窗口")
                                    : QString::number(apps.size()) + QStringLiteral(" 个窗口"));
    updateVisible(message_, state.message.has_value());
    updateVisible(scroll_, !state.message.has_value());
    if (state.message) updateText(message_, QString::fromStdString(*state.message));

    // Tiles are kept while their number holds; only what changed is set again.
    if (tiles_.size() != apps.size()) {
        // deleteLater leaves the old tiles alive until control is back in the event loop, but
        // tiles_ forgets them at once, so later code reaches the new ones alone.
        for (auto* tile : tiles_) tile->deleteLater();
        tiles_.clear();
        for (std::size_t i = 0; i < apps.size(); ++i) {
            auto* tile = new ClassicTabSwitcherAppItem(icons_, gridContent_);
            tile->setMinimumWidth(136);
            tile->setMaximumWidth(160);
            // Fills row by row: with 4 columns, index 5 lands in row 1, column 1.
            gridLayout_->addWidget(tile, static_cast<int>(i) / columns,
                                   static_cast<int>(i) % columns, Qt::AlignTop);
            tiles_.push_back(tile);
        }
        // New tiles need a fresh scroll even if the selected index is the one shown before, so the
        // remembered index is dropped.
        shownSelection_ = -1;
    }
    for (std::size_t i = 0; i < apps.size(); ++i) {
        tiles_[i]->setApp(apps[i], static_cast<std::int64_t>(i) == state.selectedIndex);
    }
    // Twelve tiles make three rows, 3 * 92 + 2 * 10 + 4 = 300 pixels, within the maximumGridHeight
    // of 326. A thirteenth starts a fourth row, 402 pixels in all, and brings the bar.
    scroll_->setVerticalScrollBarPolicy(static_cast<int>(apps.size()) > scrollIndicatorThreshold
                                            ? Qt::ScrollBarAlwaysOn
                                            : Qt::ScrollBarAlwaysOff);
    if (state.selectedIndex != shownSelection_) {
        shownSelection_ = state.selectedIndex;
        // A turn later, once the grid has its layout.
        QTimer::singleShot(0, this, [this] { scrollSelectedApp(); });
    }
}

void ClassicTabSwitcherHUDView::scrollSelectedApp() {
    const auto& state = *model_.classicTabSwitcherHUDState;
    const auto index = state.selectedIndex;
    // The model may have changed between the queuing of this call and its run, so the index is
    // checked against both the entries and the tiles on hand. A negative index, meaning no tile,
    // also ends here.
    if (index < 0 || index >= static_cast<std::int64_t>(state.apps.size()) ||
        index >= static_cast<std::int64_t>(tiles_.size())) {
        return;
    }
    gridContent_->adjustSize();
    gridLayout_->activate();
    const QWidget* tile = tiles_[static_cast<std::size_t>(index)];
    QScrollBar* bar = scroll_->verticalScrollBar();
    const int centre = tile->y() + tile->height() / 2;
    // With 13 tiles and a viewport 326 high, index 12 sits at y = 2 + 3 * 102 = 308 with its
    // centre at 354; 354 - 163 = 191 is then cut to the bar's maximum, 402 - 326 = 76.
    scrollTarget_ =
        std::clamp(centre - scroll_->viewport()->height() / 2, bar->minimum(), bar->maximum());
    // Starting again from the bar's present value lets a new selection take over a scroll still
    // under way without a jump.
    scrollAnimation_->stop();
    scrollAnimation_->setStartValue(bar->value());
    scrollAnimation_->setEndValue(scrollTarget_);
    scrollAnimation_->start();
}

void ClassicTabSwitcherHUDView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in on each side keeps the one-pixel outline inside the widget.
    const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(card, 24, 24);
    painter.fillPath(shape, Theme::withAlpha(QColor(246, 247, 248), 0.94));
    painter.setPen(QPen(Theme::withAlpha(Qt::white, 0.48), 1));
    painter.drawPath(shape);
}

}  // namespace nuvek
