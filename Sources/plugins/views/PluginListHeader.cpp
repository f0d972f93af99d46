/*
 * Builds the bar above the plug-in list and paints its background. Both modes get the title at the
 * left and the hint towards the right. Only the embedded bar goes on to make the count and the two
 * buttons and to connect the callbacks; in the full page those pointers stay null.
 */
#include "plugins/views/PluginListHeader.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>

#include "ui/ContinuousShape.h"
#include "ui/TextLabel.h"
#include "ui/Theme.h"
#include "ui/controls/CapsuleLabel.h"
#include "ui/controls/ToolbarIconButton.h"

namespace nuvek {

namespace {

constexpr double kPanelRadius = 17;

}  // namespace

PluginListHeader::PluginListHeader(bool embedded, std::function<void()> add,
                                   std::function<void()> openFolder, QWidget* parent)
    : QWidget(parent) {
    setFixedHeight(38);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 0, 16, 0);
    row->setSpacing(0);
    title_ = makeTextLabel(embedded ? QStringLiteral("脚本插件") : QStringLiteral("插件"),
                           Theme::font(14, QFont::DemiBold), Theme::ink(), this);
    row->addWidget(title_);
    if (embedded) {
        // The zero is only a starting text; the owner replaces it through countPill().
        count_ = new StatusPill(QStringLiteral("0 个"), Theme::violet(), this);
        row->addSpacing(8);
        row->addWidget(count_);
    }
    // The stretch takes the spare width, which pushes the hint and any buttons to the right edge.
    row->addStretch(1);
    hint_ = makeTextLabel(QStringLiteral("可开关 · 可设快捷键 · 可直接运行"),
                          Theme::font(11, QFont::Bold), Theme::muted(), this);
    row->addWidget(hint_);
    // From here on everything belongs to the embedded bar; the callbacks are dropped unused in the
    // full page.
    if (!embedded) return;
    add_ = new ToolbarIconButton(QStringLiteral("plus"), QStringLiteral("新增插件"),
                                 Theme::accent(), this);
    folder_ = new ToolbarIconButton(QStringLiteral("folder"), QStringLiteral("打开脚本插件目录"),
                                    Theme::indigo(), this);
    row->addSpacing(4);
    row->addWidget(add_);
    row->addSpacing(8);
    row->addWidget(folder_);
    // The callback moves into the connection and lives as long as that does. It is called without
    // a test, so the embedded caller has to pass a real function.
    connect(add_, &QAbstractButton::clicked, this, [add = std::move(add)] { add(); });
    connect(folder_, &QAbstractButton::clicked, this,
            [openFolder = std::move(openFolder)] { openFolder(); });
}

void PluginListHeader::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The top of the list's card: its rounded corners above, straight below.
    const QRectF box(rect());
    QPainterPath whole;
    whole.addRect(box);
    // The rounded shape is made taller than the bar by one radius and then cut back to it. For the
    // height of 38 it reaches down to 55, and the cut at 38 leaves a straight bottom edge to meet
    // the list.
    const QPainterPath shape =
        continuousRoundedRect(box.adjusted(0, 0, 0, kPanelRadius), kPanelRadius).intersected(whole);
    // Both end points lie on the top edge, so the colour changes only from left to right.
    QLinearGradient fill(box.topLeft(), box.topRight());
    fill.setColorAt(0, Theme::chrome());
    fill.setColorAt(1, Theme::white(0.68));
    painter.fillPath(shape, fill);
}

}  // namespace nuvek
