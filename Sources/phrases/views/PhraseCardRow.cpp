/*
 * Builds, fills and paints one phrase row and turns input in its controls into model changes. An
 * edit takes a fresh copy of the phrase from the binding, changes one member, sets it back,
 * selects the row and asks the model to save. refresh() carries data the other way and must not
 * pass for an edit: the box and the abbreviation field signal user input alone, while the output
 * editor needs the showingOutput_ flag. Painting depends on the hover and selection progress, not
 * on the phrase.
 */
#include "phrases/views/PhraseCardRow.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "phrases/views/PhraseRowLook.h"
#include "phrases/views/PhraseTableHeader.h"
#include "ui/ContinuousShape.h"
#include "ui/QtText.h"
#include "ui/Theme.h"
#include "ui/controls/ThemedCheckBox.h"

namespace nuvek {

namespace {

constexpr double kRowRadius = 14;

// The white field look shared by the abbreviation field and the output editor.
QString fieldStyle(const char* type, const QColor& text, const QColor& border, int hPad, int vPad) {
    // The three strings fill %1 to %3; each further arg() fills the lowest marker left, so vPad
    // lands in %4 and hPad in %5. With hPad 8 and vPad 6 this gives "padding: 6px 8px", vertical
    // first as CSS has it.
    return QStringLiteral(
               "%1 { background: rgba(255,255,255,219); color: %2; border: 1px solid %3;"
               " border-radius: 10px; padding: %4px %5px; }")
        .arg(QString::fromUtf8(type), text.name(QColor::HexArgb), border.name(QColor::HexArgb))
        .arg(vPad)
        .arg(hPad);
}

}  // namespace

// id_ is read through phrase_, as the parameter has been moved from by then; this relies on
// phrase_ being declared before id_.
PhraseCardRow::PhraseCardRow(AppModel& model, TwoWayBinding<PhraseItem> phrase, QWidget* parent)
    : QWidget(parent),
      model_(model),
      phrase_(std::move(phrase)),
      id_(phrase_.get().id),
      selected_(this, 140),
      hover_(this, 120) {
    setAttribute(Qt::WA_Hover);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 10, 10, 10);
    row->setSpacing(12);
    row->setAlignment(Qt::AlignTop);

    auto* boxColumn = new QVBoxLayout();
    boxColumn->setContentsMargins(0, 10, 0, 0);
    enabled_ = new ThemedCheckBox(this);
    boxColumn->addWidget(enabled_, 0, Qt::AlignHCenter | Qt::AlignTop);
    boxColumn->addStretch(1);
    auto* boxHolder = new QWidget(this);
    boxHolder->setFixedWidth(PhraseTableHeader::enabledColumnWidth);
    boxHolder->setLayout(boxColumn);
    boxHolder->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    row->addWidget(boxHolder, 0, Qt::AlignTop);

    trigger_ = new QLineEdit(this);
    trigger_->setPlaceholderText("ppdz");
    trigger_->setFont(Theme::font(16, QFont::DemiBold, /*monospaced=*/true));
    trigger_->setFixedSize(PhraseTableHeader::triggerColumnWidth, 38);
    auto* triggerColumn = new QVBoxLayout();
    triggerColumn->setContentsMargins(0, 4, 0, 0);
    triggerColumn->addWidget(trigger_);
    triggerColumn->addStretch(1);
    row->addLayout(triggerColumn);

    output_ = new QPlainTextEdit(this);
    output_->setFont(Theme::font(13, QFont::DemiBold));
    output_->setMinimumHeight(70);
    output_->setFixedHeight(70);
    output_->setStyleSheet(fieldStyle("QPlainTextEdit", Theme::ink(), Theme::line(), 8, 6));
    row->addWidget(output_, 1);

    for (QWidget* child : {static_cast<QWidget*>(enabled_), static_cast<QWidget*>(trigger_),
                           static_cast<QWidget*>(output_), boxHolder}) {
        child->installEventFilter(this);
    }
    // Mouse presses in the text arrive at the viewport, not at the editor itself, so it needs the
    // filter too for such a click to select the row.
    output_->viewport()->installEventFilter(this);

    connect(enabled_, &QAbstractButton::clicked, this, [this](bool checked) {
        PhraseItem value = phrase_.get();
        value.enabled = checked;
        phrase_.set(value);
        select();
        model_.savePhrasesAndReload();
    });
    connect(trigger_, &QLineEdit::textEdited, this,
            [this](const QString& typed) { editTrigger(typed); });
    connect(output_, &QPlainTextEdit::textChanged, this, [this] {
        if (!showingOutput_) editOutput();
    });
    refresh();
}

void PhraseCardRow::select() {
    // One click can get here twice, through the event filter and then mousePressEvent; the check
    // leaves the model untouched the second time.
    if (*model_.selectedPhraseID != id_) model_.selectedPhraseID = id_;
}

void PhraseCardRow::editTrigger(const QString& typed) {
    const std::string normalized = normalizedTriggerInput(typed.toStdString());
    const QString shown = qt(normalized);
    if (shown != typed) {
        // The caret stays after what was typed before it, as that part normalises.
        const int caret = trigger_->cursorPosition();
        QString before = typed.left(caret);
        const bool atEnd = caret == typed.size();
        // Away from the end, the text before the caret is normalised with an x behind it, so that
        // it does not count as the end of the input, and the x is cut off again. The length left
        // is the new caret position.
        const QString beforeShown =
            atEnd ? shown
                  : qt(normalizedTriggerInput((before + QStringLiteral("x")).toStdString()))
                        .chopped(1);
        // setText() moves the caret to the end, so the caret is placed afterwards. It does not
        // emit textEdited, so this method is not entered again.
        trigger_->setText(shown);
        trigger_->setCursorPosition(
            std::min(static_cast<int>(beforeShown.size()), static_cast<int>(shown.size())));
    }
    PhraseItem value = phrase_.get();
    value.trigger = normalized;
    phrase_.set(value);
    select();
    model_.schedulePhrasesSave(true);
}

void PhraseCardRow::editOutput() {
    PhraseItem value = phrase_.get();
    value.output = output_->toPlainText().toStdString();
    phrase_.set(value);
    select();
    model_.schedulePhrasesSave(true);
}

void PhraseCardRow::refresh() {
    const PhraseItem value = phrase_.get();
    if (enabled_->isChecked() != value.enabled) enabled_->setChecked(value.enabled);
    const QString trigger = qt(value.trigger);
    if (!trigger_->hasFocus() && trigger_->text() != trigger) trigger_->setText(trigger);
    const QString output = qt(value.output);
    if (!output_->hasFocus() && output_->toPlainText() != output) {
        showingOutput_ = true;
        output_->setPlainText(output);
        showingOutput_ = false;
    }
    const bool selected = *model_.selectedPhraseID == id_;
    // The style sheet is set when the selection flips, not at each refresh. A new row that is not
    // selected has no flip, so its empty style sheet leads to the second branch for its first
    // style.
    if (selected != selected_.isOn()) {
        selected_.setOn(selected);
        const QColor border = selected ? Theme::opacity(Theme::accent(), 0.65) : Theme::line();
        trigger_->setStyleSheet(fieldStyle("QLineEdit", Theme::accent(), border, 10, 0));
    } else if (trigger_->styleSheet().isEmpty()) {
        trigger_->setStyleSheet(fieldStyle("QLineEdit", Theme::accent(), Theme::line(), 10, 0));
    }
}

void PhraseCardRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Hover is mixed first and selection over the result, so a fully selected row shows no hover.
    // With hover at 1 and selection at 0.5 the row is drawn halfway between the hovered and the
    // selected look.
    const PhraseRowLook rest =
        mixedLook(phraseRowLook(false, false), phraseRowLook(false, true), hover_.value());
    const PhraseRowLook look = mixedLook(rest, phraseRowLook(true, false), selected_.value());
    // Inset by half of 1.5, the widest border a look has, so that the stroke, centred on the path,
    // stays inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
    const QPainterPath shape = continuousRoundedRect(box, kRowRadius);
    QLinearGradient gradient(box.topLeft(), look.diagonal ? box.bottomRight() : box.topRight());
    gradient.setColorAt(0, look.from);
    gradient.setColorAt(1, look.to);
    painter.fillPath(shape, gradient);
    painter.setPen(QPen(look.border, look.borderWidth));
    painter.drawPath(shape);
}

void PhraseCardRow::mousePressEvent(QMouseEvent* event) {
    select();
    QWidget::mousePressEvent(event);
}

void PhraseCardRow::enterEvent(QEnterEvent* event) {
    hover_.setOn(true);
    QWidget::enterEvent(event);
}

void PhraseCardRow::leaveEvent(QEvent* event) {
    hover_.setOn(false);
    QWidget::leaveEvent(event);
}

bool PhraseCardRow::eventFilter(QObject* watched, QEvent* event) {
    // A click on a control selects the row too; the control still gets it.
    if (event->type() == QEvent::MouseButtonPress) select();
    return QWidget::eventFilter(watched, event);
}

}  // namespace nuvek
