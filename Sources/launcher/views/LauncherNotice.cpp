/*
 * Builds a centred column of an indicator or symbol above a text label. The constructor adds the
 * leading stretch and each factory adds the closing one after its widgets, which keeps the content
 * in the middle. The constructor is private and both factories set the label, so the text methods
 * use it without a null check.
 */
#include "launcher/views/LauncherNotice.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include "ui/SymbolView.h"
#include "ui/TextLabel.h"
#include "ui/Theme.h"

namespace nuvek {

LauncherNotice::LauncherNotice(int spacing, QWidget* parent)
    : QWidget(parent), column_(new QVBoxLayout(this)) {
    column_->setSpacing(spacing);
    column_->addStretch(1);
}

LauncherNotice* LauncherNotice::scanning(double textSize, QWidget* parent) {
    auto* notice = new LauncherNotice(10, parent);
    auto* busy = new QProgressBar(notice);
    // An empty range puts QProgressBar in its busy mode, with no percentage to report.
    busy->setRange(0, 0);
    busy->setTextVisible(false);
    busy->setFixedSize(96, 6);
    notice->column_->addWidget(busy, 0, Qt::AlignHCenter);
    notice->label_ = makeTextLabel(QStringLiteral("正在扫描本机 App"),
                                   Theme::font(textSize, QFont::Bold), Theme::muted(), notice);
    notice->column_->addWidget(notice->label_, 0, Qt::AlignHCenter);
    notice->column_->addStretch(1);
    return notice;
}

LauncherNotice* LauncherNotice::empty(int symbolSize, double symbolOpacity, double textSize,
                                      QWidget* parent) {
    auto* notice = new LauncherNotice(12, parent);
    notice->column_->addWidget(
        new SymbolView(QStringLiteral("app.dashed"), Theme::opacity(Theme::muted(), symbolOpacity),
                       symbolSize, notice),
        0, Qt::AlignHCenter);
    notice->label_ =
        makeTextLabel(QString(), Theme::font(textSize, QFont::DemiBold), Theme::ink(), notice);
    notice->column_->addWidget(notice->label_, 0, Qt::AlignHCenter);
    notice->column_->addStretch(1);
    return notice;
}

void LauncherNotice::setText(const QString& text) {
    if (label_->text() != text) label_->setText(text);
}

QString LauncherNotice::text() const {
    return label_->text();
}

void LauncherNotice::addBelow(QWidget* widget) {
    // Inserting before the closing stretch keeps the column centred. The empty notice has four
    // items (stretch, symbol, label, stretch), so the first widget goes in at index 3, and later
    // ones follow in call order.
    column_->insertWidget(column_->count() - 1, widget, 0, Qt::AlignHCenter);
}

}  // namespace nuvek
