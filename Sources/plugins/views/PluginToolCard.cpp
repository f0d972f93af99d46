/*
 * Shows one rule as an editable card and keeps widgets and model in step in both directions. User
 * input goes through edit(), which copies the rule out of the binding, changes it, writes it back
 * and selects it; the handler then asks the model for the save that field needs. refresh() goes
 * the other way, from the binding and the model's selection and recording state into the widgets.
 * Selection and hover are two animated values that look() blends for both the painting and the
 * shadow. The constructor has to build the rows before it installs filters and connects signals,
 * since both use the widgets made there.
 */
#include "plugins/views/PluginToolCard.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

#include "plugins/views/PluginChip.h"
#include "ui/Binding.h"
#include "ui/HotkeyCell.h"
#include "ui/KeyEventTranslation.h"
#include "ui/QtText.h"
#include "ui/SystemSymbols.h"
#include "ui/Theme.h"
#include "ui/controls/GlassButton.h"
#include "ui/controls/IconBadge.h"
#include "ui/controls/InlineTextField.h"
#include "ui/controls/SwitchToggle.h"

namespace nuvek {

namespace {

// Matched at the very start of the target only: "plugin:mic-toggle.sh" gets the chip "内置", while a
// plain path or shell command gets "自定义".
constexpr std::string_view kBuiltInPrefix = "plugin:";

// The badge by the rule's name: microphones and input methods have their own.
std::pair<const char*, QColor> badgeFor(const std::string& name) {
    // The first match wins, so a name that holds both words gets the microphone badge.
    if (name.find("麦克风") != std::string::npos) return {"mic.fill", Theme::ruby()};
    if (name.find("输入法") != std::string::npos) return {"character.cursor.ibeam", Theme::teal()};
    return {"puzzlepiece.extension.fill", Theme::violet()};
}

// A fully transparent border becomes "none" instead of a one-pixel invisible line. HexArgb keeps
// the alpha of both colours, which a plain #RRGGBB name would drop.
QString fieldStyle(const QColor& background, const QColor& border) {
    return QStringLiteral(
               "QLineEdit { background: %1; border: %2; border-radius: 9px; padding: 0 10px; }")
        .arg(background.name(QColor::HexArgb),
             border.alpha() == 0 ? QStringLiteral("none")
                                 : QStringLiteral("1px solid ") + border.name(QColor::HexArgb));
}

QLineEdit* makeField(const QString& placeholder, const QFont& font, const QColor& text,
                     const QColor& background, const QColor& border, int height, QWidget* parent) {
    auto* field = new QLineEdit(parent);
    field->setPlaceholderText(placeholder);
    field->setAccessibleName(placeholder);
    field->setFont(font);
    field->setFixedHeight(height);
    // ClickFocus takes the field by mouse only and leaves it out of the Tab chain.
    field->setFocusPolicy(Qt::ClickFocus);
    field->setStyleSheet(fieldStyle(background, border));
    // The style sheet names no text colour, so typed text and placeholder take theirs from this
    // palette.
    QPalette colours = field->palette();
    colours.setColor(QPalette::Text, text);
    colours.setColor(QPalette::PlaceholderText, Theme::opacity(Theme::muted(), 0.7));
    field->setPalette(colours);
    return field;
}

}  // namespace

// Members are initialised in the order the class declares them, so item_ already holds the binding
// when id_ is read from it; the parameter has been moved from by then. The id is read once and
// stays with the card, even when the rest of the rule changes.
PluginToolCard::PluginToolCard(AppModel& model, TwoWayBinding<ShortcutItem> item, QWidget* parent)
    : QWidget(parent),
      ShadowCaster(this),
      model_(model),
      item_(std::move(item)),
      id_(item_.get().id),
      selected_(this, 140, [this] { shadowChanged(); }),
      hover_(this, 120, [this] { shadowChanged(); }) {
    setAttribute(Qt::WA_Hover);
    setFixedHeight(cardHeight);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(13, 13, 13, 13);
    column->setSpacing(11);
    // The two row builders fill name_, run_, enabled_, hotkey_, command_ and the chips, all of
    // which are dereferenced further down.
    column->addWidget(makeTopRow());
    column->addWidget(makeCommandRow());
    note_ = makeField(QStringLiteral("插件说明"), Theme::font(12, QFont::Medium), Theme::muted(),
                      Theme::white(0.62), Theme::clear(), 30, this);
    column->addWidget(note_);

    // findChildren() is recursive but lists only what exists now, so this has to follow the last
    // widget's creation. A control added later would not select the card when pressed, unless it
    // gets the filter too.
    for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);

    connect(name_, &QLineEdit::textEdited, this, [this](const QString& typed) {
        // A name is never stored empty; the field shows the stand-in at once, selected, so that
        // the next keystroke replaces it.
        const bool emptied = typed.isEmpty();
        edit([&](ShortcutItem& rule) {
            rule.name = emptied ? std::string("未命名插件") : typed.toStdString();
        });
        if (emptied) {
            // setText() does not emit textEdited, so this does not run the handler a second time.
            name_->setText(QStringLiteral("未命名插件"));
            name_->selectAll();
        }
        model_.saveOnly();
    });
    connect(note_, &QLineEdit::textEdited, this, [this](const QString& typed) {
        edit([&](ShortcutItem& rule) { rule.note = typed.toStdString(); });
        model_.saveOnly();
    });
    // The target decides what the rule runs, so unlike name and note it also asks for a hot-key
    // reload. This handler runs on each keystroke and uses the scheduled form; the switch below,
    // one click at a time, uses saveAndReload().
    connect(command_, &QLineEdit::textEdited, this, [this](const QString& typed) {
        edit([&](ShortcutItem& rule) { rule.target = typed.toStdString(); });
        model_.saveAndScheduleHotkeyReload();
    });
    // clicked comes from the user's action and not from setChecked(), so a switch set from code
    // does not come back here as an edit.
    connect(enabled_, &QAbstractButton::clicked, this, [this](bool on) {
        edit([on](ShortcutItem& rule) { rule.enabled = on; });
        model_.saveAndReload();
    });
    connect(run_, &QAbstractButton::clicked, this, [this] { model_.runItem(id_); });
    // Selects by itself rather than relying on the event filter, which reacts to mouse presses
    // only.
    hotkey_->setAction([this] {
        select();
        model_.startRecording(id_);
    });
    hotkey_->setOnKeyDown(
        [this](const QKeyEvent& event) { model_.applyRecorded(keyDownEvent(event)); });
    // Last, because it touches every widget: the chips and the hot-key cell have no content until
    // this call.
    refresh();
}

QWidget* PluginToolCard::makeTopRow() {
    auto* top = new QWidget(this);
    auto* row = new QHBoxLayout(top);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    badge_ = new IconBadge(QStringLiteral("puzzlepiece.extension.fill"), Theme::violet(), 44, 18,
                           true, top);
    row->addWidget(badge_, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(6);
    name_ = new InlineTextField(QStringLiteral("插件名称"), /*strong=*/true, top);
    texts->addWidget(name_);
    auto* chipRow = new QHBoxLayout;
    // The name's text margin: chips and name start at the same line.
    chipRow->setContentsMargins(9, 0, 0, 0);
    chipRow->setSpacing(6);
    // By reference, so that the assignment fills the slots of chips_. refresh() addresses them by
    // index: 0 origin, 1 state, 2 hot key.
    for (auto& chip : chips_) {
        chip = new PluginChip(QString(), Theme::muted(), top);
        chipRow->addWidget(chip);
    }
    chipRow->addStretch(1);
    texts->addLayout(chipRow);
    row->addLayout(texts, 1);
    run_ = new GlassButton(QString(), QStringLiteral("play.fill"), Theme::teal(), true, top);
    run_->setToolTip(QStringLiteral("运行"));
    run_->setAccessibleName(QStringLiteral("运行"));
    row->addWidget(run_, 0, Qt::AlignVCenter);
    enabled_ = new SwitchToggle(top);
    enabled_->setAccessibleName(QStringLiteral("启用"));
    row->addWidget(enabled_, 0, Qt::AlignVCenter);
    return top;
}

QWidget* PluginToolCard::makeCommandRow() {
    auto* holder = new QWidget(this);
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    hotkey_ = new HotkeyCell(holder);
    hotkey_->setFixedWidth(126);
    row->addWidget(hotkey_, 0, Qt::AlignVCenter);
    command_ = makeField(QStringLiteral("plugin:xxx.sh"),
                         Theme::font(12, QFont::Medium, /*monospaced=*/true), Theme::ink(),
                         Theme::white(0.86), Theme::opacity(Theme::line(), 0.72), 34, holder);
    row->addWidget(command_, 1, Qt::AlignVCenter);
    return holder;
}

QString PluginToolCard::badgeSymbol() const {
    return badge_->property(SystemSymbols::property).toString();
}

// The change gets a fresh copy of the whole rule, so the fields it does not touch are written back
// with their current values. It does not save; each caller does that afterwards with the model
// call that suits the field.
template <class Change>
void PluginToolCard::edit(Change change) {
    ShortcutItem rule = item_.get();
    change(rule);
    item_.set(rule);
    select();
}

void PluginToolCard::select() {
    // Writes the id only when it differs. One press can arrive here twice, through the event
    // filter and again through mousePressEvent() if the control ignores it, and the second call
    // then changes nothing.
    if (*model_.selectedID != id_) model_.selectedID = id_;
}

void PluginToolCard::refresh() {
    // One snapshot serves the whole method, so fields, badge and chips describe the same state of
    // the rule.
    const ShortcutItem rule = item_.get();
    name_->setShownText(qt(rule.name));
    updateText(command_, qt(rule.target));
    updateText(note_, qt(rule.note));
    updateChecked(enabled_, rule.enabled);

    const auto [symbol, tint] = badgeFor(rule.name);
    // tint_ starts as an invalid colour, which differs from the theme's tints, so the first call
    // sets the badge. Later calls skip it until the name leads to another symbol or tint. The tag
    // has to be written along with the symbol, since badgeSymbol() reads it back for this
    // comparison.
    if (badgeSymbol() != QLatin1String(symbol) || tint != tint_) {
        badge_->setSymbol(QString::fromLatin1(symbol));
        badge_->setTint(tint);
        SystemSymbols::tag(badge_, symbol);
        tint_ = tint;
    }
    const bool builtIn = rule.target.starts_with(kBuiltInPrefix);
    chips_[0]->setChip(builtIn ? QStringLiteral("内置") : QStringLiteral("自定义"),
                       Theme::accent());
    chips_[1]->setChip(rule.enabled ? QStringLiteral("启用") : QStringLiteral("停用"),
                       rule.enabled ? Theme::teal() : Theme::muted());
    const QString hotkey = qt(rule.displayHotkey());
    chips_[2]->setChip(hotkey, Theme::indigo());
    hotkey_->setState(hotkey, model_.isRecording(id_));
    const bool selected = *model_.selectedID == id_;
    // The animation is told of real changes only, as refresh() may run many times with the same
    // selection.
    if (selected != selected_.isOn()) selected_.setOn(selected);
}

// Hover is blended first and the result is then blended towards the selected look. With both
// animations under way at once the card still has one look, without a jump between states.
PluginCardLook PluginToolCard::look() const {
    const PluginCardLook rest = PluginCardLook::mixed(
        PluginCardLook::of(false, false), PluginCardLook::of(false, true), hover_.value());
    return PluginCardLook::mixed(rest, PluginCardLook::of(true, false), selected_.value());
}

// Takes its values from the same look() as paintEvent(), so shadow and surface move together. The
// animations call shadowChanged() because these values change with their progress.
std::optional<ShadowSpec> PluginToolCard::shadow() const {
    const PluginCardLook shown = look();
    return ShadowSpec{QRectF(rect()), PluginCardLook::radius, false,
                      shown.shadow,   shown.shadowRadius,     {0, 5}};
}

void PluginToolCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    look().paint(painter, QRectF(rect()));
}

void PluginToolCard::mousePressEvent(QMouseEvent* event) {
    select();
    QWidget::mousePressEvent(event);
}

void PluginToolCard::enterEvent(QEnterEvent* event) {
    hover_.setOn(true);
    QWidget::enterEvent(event);
}

void PluginToolCard::leaveEvent(QEvent* event) {
    hover_.setOn(false);
    QWidget::leaveEvent(event);
}

bool PluginToolCard::eventFilter(QObject* watched, QEvent* event) {
    // A press on a control selects the card too; the control still gets it.
    if (event->type() == QEvent::MouseButtonPress) select();
    return QWidget::eventFilter(watched, event);
}

}  // namespace nuvek
