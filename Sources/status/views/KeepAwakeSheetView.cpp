/*
 * Frames the shared keep-awake panel as a fixed-size sheet with a header. The panel does the
 * controlling through its own bindings; the sheet adds a second, smaller set that keeps only its
 * badge and status line in step with the same model. The close button calls the callback given by
 * the owner and does not touch the session.
 */
#include "status/views/KeepAwakeSheetView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>

#include "AppModel.h"
#include "settings/views/SheetCloseButton.h"
#include "settings/views/SheetHeader.h"
#include "status/views/KeepAwakeSettingsPanel.h"
#include "ui/ModelRefresh.h"
#include "ui/TextLabel.h"
#include "ui/Theme.h"
#include "ui/controls/IconBadge.h"

namespace nuvek {

KeepAwakeSheetView::KeepAwakeSheetView(AppModel& model, ModelRefresh& refresh,
                                       std::function<void()> dismiss, QWidget* parent)
    : QWidget(parent), model_(model) {
    setFixedSize(sheetWidth, sheetHeight);
    setAccessibleName(QStringLiteral("睡眠"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new SheetHeader(this);
    // The header supplies the row; the badge, titles and close button are added to it from leading
    // to trailing edge.
    QHBoxLayout* row = &header->row();
    badge_ = new IconBadge(QStringLiteral("moon.zzz.fill"), Theme::accent(), 48, 21, true, header);
    row->addWidget(badge_, 0, Qt::AlignVCenter);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(4);
    titles->addWidget(makeTextLabel(QStringLiteral("睡眠"), Theme::font(23, QFont::DemiBold),
                                    Theme::ink(), header));
    status_ = makeTextLabel(QStringLiteral("未开启"), Theme::font(12, QFont::DemiBold),
                            Theme::muted(), header);
    titles->addWidget(status_);
    row->addLayout(titles, 1);
    close_ = new SheetCloseButton(header);
    connect(close_, &QAbstractButton::clicked, this, [dismiss = std::move(dismiss)] {
        // The callback may be empty, and calling an empty std::function would throw.
        if (dismiss) dismiss();
    });
    row->addWidget(close_, 0, Qt::AlignVCenter);
    column->addWidget(header);

    panel_ = new KeepAwakeSettingsPanel(model, refresh, this);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(24, 24, 24, 24);
    // Top alignment and the stretch below keep the panel at its own height and leave spare room at
    // the bottom.
    body->addWidget(panel_, 0, Qt::AlignTop);
    body->addStretch(1);
    column->addLayout(body, 1);

    bindings_.bind([this] { return *model_.keepAwakeEnabled; },
                   [this](bool enabled) {
                       // With a session on, badge and status are both teal; without one the badge
                       // takes the accent colour and the text is muted.
                       const QColor tint = enabled ? Theme::teal() : Theme::accent();
                       badge_->setTint(tint);
                       // Works on a copy of the label's palette so that only the text colour
                       // changes and its other roles stay.
                       QPalette colours = status_->palette();
                       colours.setColor(QPalette::WindowText,
                                        enabled ? Theme::teal() : Theme::muted());
                       status_->setPalette(colours);
                   });
    bindings_.text(status_, [this] { return QString::fromStdString(*model_.keepAwakeStatusText); });
    bindings_.update();
    // The panel registers separately, so each refresh updates the sheet's header and the panel's
    // controls independently.
    refresh.watch(this, [this] { bindings_.update(); });
}

void KeepAwakeSheetView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // A diagonal wash from corner to corner, painted over the whole sheet beneath its child
    // widgets.
    QLinearGradient wash(rect().topLeft(), rect().bottomRight());
    wash.setColorAt(0, Theme::rgb(0.955, 0.978, 0.985));
    wash.setColorAt(1, Theme::appBackground());
    painter.fillRect(rect(), wash);
}

}  // namespace nuvek
