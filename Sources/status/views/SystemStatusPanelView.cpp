/*
 * Builds a scrolling page of a header, three metric cards and a memory panel, and keeps them in
 * step with the model's system monitor snapshot. The constructor creates the widgets first and
 * registers the bindings afterwards, because the bindings write through the member pointers that
 * the make functions fill. Each refresh runs the bindings' update, which carries the current
 * snapshot into the widgets. Show and hide events tell the model when to sample, so the page
 * itself owns no timer.
 */
#include "status/views/SystemStatusPanelView.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QVBoxLayout>

#include <cmath>

#include "AppModel.h"
#include "status/FormatBytes.h"
#include "status/FormatRate.h"
#include "status/views/AdaptiveGridLayout.h"
#include "status/views/SystemStatusDetailLine.h"
#include "status/views/SystemStatusMetricCard.h"
#include "ui/ModelRefresh.h"
#include "ui/PremiumPanel.h"
#include "ui/QtText.h"
#include "ui/TextLabel.h"
#include "ui/Theme.h"
#include "ui/controls/CapsuleLabel.h"
#include "ui/controls/IconBadge.h"

namespace nuvek {

namespace {

QColor pressureColour(MemoryPressureLevel level) {
    switch (level) {
        case MemoryPressureLevel::normal:
            return Theme::teal();
        case MemoryPressureLevel::elevated:
            return Theme::amber();
        case MemoryPressureLevel::high:
            return Theme::ruby();
    }
    // Reached by a value that no case names; it then looks like normal pressure.
    return Theme::teal();
}

// Takes a fraction, not a percentage, and does not clamp it: 0.125 becomes 12.5, rounds to 13 and
// gives "13%", while 1.2 would give "120%".
QString percent(double ratio) {
    // Halves away from zero.
    return QString::number(static_cast<long long>(std::round(ratio * 100))) + QStringLiteral("%");
}

QString updateTime(const SystemMonitorSnapshot& snapshot) {
    // A default time point is the clock's epoch, so a snapshot whose time was never set gets the
    // placeholder instead of a time from 1970.
    if (snapshot.sampledAt <= std::chrono::system_clock::time_point()) {
        return QStringLiteral("更新 --:--:--");
    }
    // The tick of system_clock differs between platforms, while Qt wants milliseconds, so the
    // duration is converted explicitly.
    const auto milliseconds =
        std::chrono::duration_cast<std::chrono::milliseconds>(snapshot.sampledAt.time_since_epoch())
            .count();
    // Without a time zone argument Qt converts to local time, so the label agrees with the user's
    // clock.
    const QTime time = QDateTime::fromMSecsSinceEpoch(milliseconds).time();
    return QStringLiteral("更新 ") + time.toString(QStringLiteral("HH:mm:ss"));
}

// The header and the memory panel both get their frame here, so a change of these numbers alters
// the two together. The parent owns the result.
PremiumPanel* panel(QWidget* parent) {
    return new PremiumPanel(17, 12, 6, parent);
}

}  // namespace

SystemStatusPanelView::SystemStatusPanelView(AppModel& model, ModelRefresh& refresh,
                                             QWidget* parent)
    : QScrollArea(parent), model_(model) {
    setFrameShape(QFrame::NoFrame);
    // Lets the content follow the viewport's width; otherwise it would keep its own size and the
    // grids inside would not be laid out anew when the page is resized.
    setWidgetResizable(true);
    // A permanent bar keeps the viewport's width constant. If it came and went with the content's
    // height, the grids could be laid out again each time it did.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setAutoFillBackground(false);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* content = new QWidget(this);
    content->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 4, 0, 10);
    column->setSpacing(14);
    column->addWidget(makeHeader(content));
    column->addWidget(makeMetrics(content));
    column->addWidget(makeMemoryPanel(content));
    // The stretch takes the spare height of a tall page, so the panels stay together at the top.
    column->addStretch(1);
    setWidget(content);
    // Must come after the three make functions: the first update below already dereferences the
    // widgets they stored.
    bind();
    // Fills the widgets at once, so the page does not show its start texts until the next refresh.
    bindings_.update();
    refresh.watch(this, [this] { bindings_.update(); });
}

QWidget* SystemStatusPanelView::makeHeader(QWidget* parent) {
    auto* header = panel(parent);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(16, 16, 16, 16);
    row->setSpacing(14);
    row->addWidget(
        new IconBadge(QStringLiteral("speedometer"), Theme::accent(), 48, 20, true, header), 0,
        Qt::AlignVCenter);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(5);
    titles->addWidget(makeTextLabel(QStringLiteral("系统状态"), Theme::font(18, QFont::DemiBold),
                                    Theme::ink(), header));
    titles->addWidget(makeTextLabel(QStringLiteral("网络与内存"), Theme::font(12, QFont::Medium),
                                    Theme::muted(), header));
    row->addLayout(titles);
    // Pushes the pressure pill to the right edge, away from the titles.
    row->addStretch(1);
    pressure_ = new StatusPill(QStringLiteral("正常"), Theme::teal(), header);
    row->addWidget(pressure_, 0, Qt::AlignVCenter);
    return header;
}

QWidget* SystemStatusPanelView::makeMetrics(QWidget* parent) {
    auto* metrics = new QWidget(parent);
    auto* grid = new AdaptiveGridLayout({.minimum = 220, .spacing = 12, .rowSpacing = 12}, metrics);
    // The numbers given here are start texts. The bindings replace the values of all three cards,
    // but of the small captions only the memory card's.
    download_ = new SystemStatusMetricCard(
        QStringLiteral("下载"), QStringLiteral("0 KB/s"), QStringLiteral("实时接收速率"),
        QStringLiteral("arrow.down.circle.fill"), Theme::accent(), metrics);
    upload_ = new SystemStatusMetricCard(
        QStringLiteral("上传"), QStringLiteral("0 KB/s"), QStringLiteral("实时发送速率"),
        QStringLiteral("arrow.up.circle.fill"), Theme::teal(), metrics);
    memory_ = new SystemStatusMetricCard(QStringLiteral("内存"), QStringLiteral("0%"),
                                         QStringLiteral("0 KB / 0 KB"),
                                         QStringLiteral("memorychip.fill"), Theme::teal(), metrics);
    for (QWidget* card : {download_, upload_, memory_}) grid->addWidget(card);
    return metrics;
}

QWidget* SystemStatusPanelView::makeMemoryPanel(QWidget* parent) {
    auto* memory = panel(parent);
    auto* column = new QVBoxLayout(memory);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(14);
    auto* heading = new QHBoxLayout;
    heading->addWidget(makeTextLabel(QStringLiteral("内存使用"), Theme::font(15, QFont::DemiBold),
                                     Theme::ink(), memory),
                       0, Qt::AlignBaseline);
    heading->addStretch(1);
    updated_ = makeTextLabel(QStringLiteral("更新 --:--:--"), Theme::font(11, QFont::Medium),
                             Theme::muted(), memory);
    heading->addWidget(updated_, 0, Qt::AlignBaseline);
    column->addLayout(heading);
    bar_ = new QProgressBar(memory);
    // Steps of a tenth of a percent, finer than the card's whole percent; bind() scales the ratio
    // by the same 1000, so the two must change together.
    bar_->setRange(0, 1000);
    bar_->setTextVisible(false);
    bar_->setFixedHeight(6);
    // The bar draws no text, so this name is what assistive tools can announce.
    bar_->setAccessibleName(QStringLiteral("内存使用"));
    column->addWidget(bar_);
    auto* lines = new QWidget(memory);
    auto* grid = new AdaptiveGridLayout({.minimum = 170, .spacing = 10, .rowSpacing = 10}, lines);
    // The order is a contract with bind(), which fills the lines by index. The first row must stay
    // the used memory, because its tint also follows the pressure.
    const std::pair<const char*, QColor> rows[] = {{"已用", Theme::teal()},
                                                   {"可用", Theme::muted()},
                                                   {"App 内存", Theme::accent()},
                                                   {"联动内存", Theme::amber()},
                                                   {"压缩", Theme::ruby()}};
    for (const auto& [title, tint] : rows) {
        auto* line = new SystemStatusDetailLine(QString::fromUtf8(title), QStringLiteral("0 KB"),
                                                tint, lines);
        details_.push_back(line);
        grid->addWidget(line);
    }
    column->addWidget(lines);
    return memory;
}

void SystemStatusPanelView::bind() {
    // Reads through the model on each call instead of keeping a reference, so a getter sees the
    // snapshot that is current when it runs.
    const auto snapshot = [this]() -> const SystemMonitorSnapshot& {
        return *model_.systemMonitorSnapshot;
    };
    bindings_.bind([snapshot] { return snapshot().memory.pressure; },
                   [this](MemoryPressureLevel level) {
                       // One colour goes to the pill, the memory card, the first detail line and
                       // the bar, so they cannot disagree about the pressure.
                       const QColor colour = pressureColour(level);
                       pressure_->setText(qt(std::string(title(level))));
                       pressure_->setColor(colour);
                       memory_->setTint(colour);
                       details_[0]->setTint(colour);
                       // palette() gives read access only, so a copy is changed and set back; its
                       // other colours stay as they were.
                       QPalette colours = bar_->palette();
                       colours.setColor(QPalette::Highlight, colour);
                       bar_->setPalette(colours);
                   });
    bindings_.bind([snapshot] { return snapshot().network; },
                   [this](const NetworkUsageSnapshot& network) {
                       download_->setValue(qt(formatRate(network.downloadBytesPerSecond)));
                       upload_->setValue(qt(formatRate(network.uploadBytesPerSecond)));
                   });
    bindings_.bind([snapshot] { return snapshot().memory; },
                   [this](const MemoryUsageSnapshot& memory) {
                       memory_->setValue(percent(memory.usedRatio()));
                       memory_->setDetail(qt(formatBytes(memory.usedBytes) + " / " +
                                             formatBytes(memory.totalBytes)));
                       // Rounded to the bar's thousandths: a ratio of 0.6184 sets 618, while the
                       // card shows 62%.
                       bar_->setValue(static_cast<int>(std::round(memory.usedRatio() * 1000)));
                       // Same order as the rows in makeMemoryPanel(). The loop runs over details_,
                       // so a sixth row there without a sixth value here would read past the end
                       // of this array.
                       const std::uint64_t values[] = {memory.usedBytes, memory.availableBytes,
                                                       memory.appBytes, memory.wiredBytes,
                                                       memory.compressedBytes};
                       for (std::size_t i = 0; i < details_.size(); ++i) {
                           details_[i]->setValue(qt(formatBytes(values[i])));
                       }
                   });
    // Binds the finished text rather than the time point: two samples within the same second yield
    // the same string.
    bindings_.bind([snapshot] { return updateTime(snapshot()); },
                   [this](const QString& text) { updateText(updated_, text); });
}

// Qt also sends show and hide events when the window is restored or minimised, so sampling follows
// those changes too and not only a change of page.
void SystemStatusPanelView::showEvent(QShowEvent* event) {
    QScrollArea::showEvent(event);
    model_.startSystemMonitor();
}

void SystemStatusPanelView::hideEvent(QHideEvent* event) {
    QScrollArea::hideEvent(event);
    model_.stopSystemMonitor();
}

}  // namespace nuvek
