/*
 * Lays out a symbol tile, a text column and the import button in one row on a painted gradient
 * card. The card keeps no importing flag of its own: the constructor and setImporting both hand
 * the state to the button. Clicks travel the other way, from the button to the callback, and the
 * card does not change its state in response, so the owner has to report when an import starts and
 * ends.
 */
#include "plugins/views/KemoConfigImportCard.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>

#include "plugins/views/KemoConfigImportButton.h"
#include "ui/ContinuousShape.h"
#include "ui/SymbolView.h"
#include "ui/SystemSymbols.h"
#include "ui/TextLabel.h"
#include "ui/Theme.h"
#include "ui/controls/CapsuleLabel.h"

namespace nuvek {

namespace {

// The symbol on its tinted square.
class ImportSymbolTile final : public QWidget {
  public:
    // The symbol is drawn at fixed coordinates that rely on this size: a 17-point symbol in a
    // 34-point square leaves (34 - 17) / 2 = 8.5 on each side.
    explicit ImportSymbolTile(QWidget* parent) : QWidget(parent) {
        setFixedSize(34, 34);
        SystemSymbols::tag(this, "arrow.down.doc.fill");
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(continuousRoundedRect(QRectF(rect()), 10),
                         Theme::opacity(Theme::accent(), 0.1));
        SystemSymbols::paint(painter, "arrow.down.doc.fill", QRectF(8.5, 8.5, 17, 17),
                             Theme::accent());
    }
};

}  // namespace

KemoConfigImportCard::KemoConfigImportCard(bool isImporting, std::function<void()> action,
                                           QWidget* parent)
    : QWidget(parent) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(12);
    row->addWidget(new ImportSymbolTile(this), 0, Qt::AlignVCenter);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(7);
    title_ = makeTextLabel(QStringLiteral("下载云杉配置"), Theme::font(14, QFont::DemiBold),
                           Theme::ink(), this);
    titleRow->addWidget(title_);
    titleRow->addWidget(new StatusPill(QStringLiteral("会先备份"), Theme::amber(), this));
    titleRow->addStretch(1);
    texts->addLayout(titleRow);
    auto* hint =
        makeTextLabel(QStringLiteral("恢复推荐快捷键、短语和插件设置；导入前会提示覆盖当前配置。"),
                      Theme::font(11, QFont::Medium), Theme::muted(), this);
    hint->setWordWrap(true);
    // Caps the wrapped hint at two lines plus 2 pixels of slack: with a line spacing of 14 that is
    // 30. Text needing a third line would be cut off.
    hint->setMaximumHeight(2 * hint->fontMetrics().lineSpacing() + 2);
    texts->addWidget(hint);
    // The text column alone has a stretch factor, so it takes the extra width while the tile and
    // the button keep theirs.
    row->addLayout(texts, 1);

    button_ = new KemoConfigImportButton(this);
    // A new button starts idle, so a card created during an import has to pass the state on at
    // once.
    button_->setImporting(isImporting);
    row->addWidget(button_, 0, Qt::AlignVCenter);
    // Called without a check, so the action must not be empty.
    connect(button_, &QAbstractButton::clicked, this, [action = std::move(action)] { action(); });
}

void KemoConfigImportCard::setImporting(bool importing) {
    button_->setImporting(importing);
}

void KemoConfigImportCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-unit inset leaves room for the outline, which is centred on the path and would
    // otherwise lose its outer half.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QPainterPath shape = continuousRoundedRect(box, 16);
    QLinearGradient fill(box.topLeft(), box.bottomRight());
    fill.setColorAt(0, Theme::white(0.92));
    fill.setColorAt(1, Theme::opacity(Theme::accent(), 0.07));
    painter.fillPath(shape, fill);
    painter.setPen(QPen(Theme::opacity(Theme::accent(), 0.2), 1));
    painter.drawPath(shape);
}

}  // namespace nuvek
