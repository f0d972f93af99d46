/*
 * Builds the strip above the phrase rows and passes clicks on its two buttons to the model. The
 * rows size their box and abbreviation columns by the same width constants, so changing one
 * resizes both places. Whether delete can be clicked is worked out again at each model refresh.
 */
#include "phrases/views/PhraseTableHeader.h"

#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>

#include "ui/ModelRefresh.h"
#include "ui/TextLabel.h"
#include "ui/Theme.h"
#include "ui/controls/ToolbarIconButton.h"

namespace nuvek {

PhraseTableHeader::PhraseTableHeader(AppModel& model, ModelRefresh& refresh, QWidget* parent)
    : QWidget(parent), model_(model) {
    // This is the class constant, 40, which hides QWidget::height().
    setFixedHeight(height);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 0, 14, 0);
    row->setSpacing(12);
    const QFont font = Theme::font(12, QFont::Medium);
    // A width of 0 lets the title take the remaining space, as the output editor does in a row.
    const auto title = [&](const char* text, int width) {
        QLabel* label = makeTextLabel(QString::fromUtf8(text), font, Theme::muted(), this);
        if (width > 0) label->setFixedWidth(width);
        row->addWidget(label, width > 0 ? 0 : 1, Qt::AlignVCenter | Qt::AlignLeft);
    };
    title("启用", enabledColumnWidth);
    title("缩写", triggerColumnWidth);
    title("输出内容", 0);
    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(6);
    add_ = new ToolbarIconButton("plus", "新增快捷短语", Theme::accent(), this);
    delete_ = new ToolbarIconButton("trash", "删除选中短语", Theme::amber(), this);
    buttons->addWidget(add_);
    buttons->addWidget(delete_);
    row->addLayout(buttons);

    connect(add_, &QAbstractButton::clicked, this, [this] { model_.addPhrase(); });
    connect(delete_, &QAbstractButton::clicked, this, [this] { model_.deleteSelectedPhrase(); });
    bindings_.enabled(delete_, [this] { return model_.selectedPhraseID->has_value(); });
    // Gives the delete button its first state, before a refresh has come.
    bindings_.update();
    refresh.watch(this, [this] { bindings_.update(); });
}

void PhraseTableHeader::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QLinearGradient gradient(rect().topLeft(), rect().topRight());
    gradient.setColorAt(0, Theme::chrome());
    gradient.setColorAt(1, Theme::white(0.68));
    painter.fillRect(rect(), gradient);
}

}  // namespace nuvek
