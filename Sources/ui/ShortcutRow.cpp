/*
 * Displays one shortcut item as a table row and writes the user's changes back to the model under
 * the row's id. Data comes in through setState(), which refreshes the cells. Checkbox and name
 * edits go out through edit(), which updates the item and selects the row, followed by a save call
 * on the model; the hotkey cell starts recording and passes its key-downs to the model. The
 * selection and hover values feed paintEvent(), which blends the row's colours from them.
 */
#include "ui/ShortcutRow.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

#include "ui/ActionMenu.h"
#include "ui/ClampedLabel.h"
#include "ui/HotkeyCell.h"
#include "ui/KeyEventTranslation.h"
#include "ui/QtText.h"
#include "ui/ShortcutFeatureCell.h"
#include "ui/ShortcutTableHeaderRow.h"
#include "ui/ShortcutTableText.h"
#include "ui/Theme.h"
#include "ui/controls/InlineTextField.h"
#include "ui/controls/ThemedCheckBox.h"

namespace nuvek {

namespace {

// A fixed-width cell holding one control, centred.
QWidget* cell(QWidget* parent, int width, QWidget* content, int horizontalInset = 0) {
    auto* frame = new QWidget(parent);
    frame->setFixedWidth(width);
    auto* layout = new QHBoxLayout(frame);
    layout->setContentsMargins(horizontalInset, 0, horizontalInset, 0);
    layout->setSpacing(0);
    // Callers create the control without a parent; this hands it to the frame.
    content->setParent(frame);
    layout->addWidget(content, 1, Qt::AlignVCenter);
    return frame;
}

}  // namespace

ShortcutRow::ShortcutRow(AppModel& model, std::string id, QWidget* parent)
    : QWidget(parent), model_(model), id_(std::move(id)), selected_(this, 140), hover_(this, 120) {
    setFixedHeight(rowHeight);
    setAttribute(Qt::WA_Hover);
    const auto& widths = ShortcutTableHeaderRow::columnWidths;
    auto* row = new QHBoxLayout(this);
    // The bottom margin of 1 keeps the cells off the separator that paintEvent() draws along the
    // lower edge.
    row->setContentsMargins(0, 0, 0, 1);
    row->setSpacing(0);

    enabled_ = new ThemedCheckBox();
    enabled_->setAccessibleName(QStringLiteral("启用"));
    auto* enabledCell = cell(this, widths[0], enabled_);
    // The cast relies on cell() building a QHBoxLayout. The alignment centres the box instead of
    // letting it stretch across the cell.
    static_cast<QHBoxLayout*>(enabledCell->layout())->setAlignment(enabled_, Qt::AlignCenter);
    row->addWidget(enabledCell);

    feature_ = new ShortcutFeatureCell();
    row->addWidget(cell(this, widths[1], feature_));
    hotkey_ = new HotkeyCell();
    row->addWidget(cell(this, widths[2], hotkey_));
    action_ = new ActionMenu(model);
    row->addWidget(cell(this, widths[3], action_));
    description_ = new ClampedLabel(Theme::font(12, QFont::Medium),
                                    Theme::opacity(Theme::ink(), 0.82), 2, this);
    auto* descriptionCell = new QWidget(this);
    auto* descriptionLayout = new QHBoxLayout(descriptionCell);
    descriptionLayout->setContentsMargins(10, 0, 10, 0);
    descriptionLayout->addWidget(description_);
    // Presses on the description fall through to the row, where mousePressEvent() selects it.
    descriptionCell->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(descriptionCell, 1);

    // The clicked signal comes from the user and not from setChecked(), so setState() can update
    // the box without triggering a save.
    connect(enabled_, &QCheckBox::clicked, this, [this](bool checked) {
        edit([checked](ShortcutItem& item) { item.enabled = checked; });
        model_.saveAndReload();
    });
    feature_->nameField()->setOnEdit([this](const QString& text) {
        const std::string name = text.toStdString();
        edit([&name](ShortcutItem& item) { item.name = name; });
        model_.saveOnly();
    });
    hotkey_->setAction([this] {
        const std::string rowID = id_;
        model_.selectedID = rowID;
        model_.startRecording(rowID);
    });
    hotkey_->setOnKeyDown(
        [this](const QKeyEvent& event) { model_.applyRecorded(keyDownEvent(event)); });
}

template <class Change>
void ShortcutRow::edit(Change change) {
    // Without a binding for the id nothing is written, though the row is still selected. The
    // change is made on a copy and handed back whole through set().
    if (auto binding = model_.bindingForItem(id_)) {
        ShortcutItem item = binding->get();
        change(item);
        binding->set(item);
    }
    select();
}

void ShortcutRow::select() {
    model_.selectedID = id_;
}

void ShortcutRow::setState(const ShortcutItem& item, bool selected, bool recording) {
    // Selection and recording can change while the item stays equal, so both are applied before
    // the early return.
    selected_.setOn(selected);
    hotkey_->setState(qt(item.displayHotkey()), recording);
    if (shown_ && *shown_ == item) return;
    if (enabled_->isChecked() != item.enabled) enabled_->setChecked(item.enabled);
    feature_->setState(qt(item.name), qt(shortcutCategoryTag(item)));
    action_->setItem(item);
    description_->setText(qt(shortcutDescription(item)));
    shown_ = item;
}

void ShortcutRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const double s = selected_.value();
    // Hover fades as selection grows: with hover 1 and selection 0.25 it counts 0.75, and at
    // selection 1 it has no effect.
    const double h = hover_.value() * (1 - s);
    const QRectF box(rect());
    QLinearGradient fill(box.topLeft(), box.topRight());
    const QColor plain = Theme::surface();
    fill.setColorAt(0, Theme::mix(Theme::mix(plain, Theme::opacity(Theme::glowBlue(), 0.035), h),
                                  Theme::opacity(Theme::accent(), 0.12), s));
    fill.setColorAt(1, Theme::mix(Theme::mix(plain, Theme::white(0.9), h),
                                  Theme::opacity(Theme::teal(), 0.055), s));
    painter.fillRect(box, fill);
    painter.fillRect(QRectF(0, box.height() - 1, box.width(), 1), Theme::line());
    if (s > 0) {
        QLinearGradient bar(0, 0, 0, box.height());
        bar.setColorAt(0, Theme::opacity(Theme::accent(), s));
        bar.setColorAt(1, Theme::opacity(Theme::teal(), s));
        painter.fillRect(QRectF(0, 0, 3, box.height()), bar);
    }
}

void ShortcutRow::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) select();
    // The base class ignores the press, so it goes on to the parent widget.
    QWidget::mousePressEvent(event);
}

void ShortcutRow::enterEvent(QEnterEvent* event) {
    hover_.setOn(true);
    QWidget::enterEvent(event);
}

void ShortcutRow::leaveEvent(QEvent* event) {
    hover_.setOn(false);
    QWidget::leaveEvent(event);
}

}  // namespace nuvek
