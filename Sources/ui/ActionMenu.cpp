/*
 * Paints the closed action control of a rule row and builds the popup whose entries rewrite that
 * rule. setItem stores a copy of the rule, and paintEvent reads its title and symbol from there. A
 * left press, Space or Return goes through open to buildMenu, which copies the rule's id and
 * target into the entries' closures. A chosen entry only calls the model; item_ stays as it was
 * until setItem is called again.
 */
#include "ui/ActionMenu.h"

#include <QKeyEvent>
#include <QLinearGradient>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include "rules/MakerSite.h"
#include "rules/WindowPreset.h"
#include "ui/CachedDrawing.h"
#include "ui/ContinuousShape.h"
#include "ui/QtText.h"
#include "ui/SystemSymbols.h"
#include "ui/Theme.h"

namespace nuvek {

namespace {

// Shared by paintEvent and open, so the popup's left edge lines up with the painted plate and not
// with the widget's edge.
constexpr double menuOuterInset = 5;
constexpr double menuLabelInset = 9;
constexpr double menuLabelHeight = 30;

// The menu owns the returned action, so callers only connect to it, and the connection ends with
// the menu. The symbol's name stays on the action as a property because the icon itself no longer
// tells it.
QAction* addEntry(QMenu& menu, const QString& title, std::string_view symbol) {
    QAction* action = menu.addAction(SystemSymbols::icon(symbol, Theme::ink()), title);
    action->setProperty(SystemSymbols::property, qt(symbol));
    return action;
}

// The four corner placements share one grid symbol. There is no default label, so a compiler that
// checks switches can point out a newly added preset.
std::string_view presetIcon(WindowPreset preset) {
    switch (preset) {
        case WindowPreset::leftHalf:
            return "rectangle.lefthalf.filled";
        case WindowPreset::rightHalf:
            return "rectangle.righthalf.filled";
        case WindowPreset::topHalf:
            return "rectangle.tophalf.filled";
        case WindowPreset::bottomHalf:
            return "rectangle.bottomhalf.filled";
        case WindowPreset::topLeft:
        case WindowPreset::topRight:
        case WindowPreset::bottomLeft:
        case WindowPreset::bottomRight:
            return "square.grid.2x2.fill";
        case WindowPreset::maximize:
            return "arrow.up.left.and.arrow.down.right";
        case WindowPreset::center:
            return "scope";
        case WindowPreset::minimize:
            return "minus.rectangle";
    }
    // Reached only by a value that matches no case above.
    return "rectangle.on.rectangle";
}

// The "常用脚本" presets: one fixed action, target, name and note each, filed under that scope.
struct ScriptPreset {
    // The texts are plain pointers to literals, which lets the table be constexpr and lets a menu
    // closure keep a copy of the struct without any lifetime concern.
    const char* title;
    const char* symbol;
    ShortcutAction action;
    // Its form depends on the action: a key combination for sendShortcut, a command or a "plugin:"
    // name for runShell, empty for showLauncher.
    const char* target;
    const char* note;
};

constexpr ScriptPreset scriptPresets[] = {
    {"打开 Emoji 与符号", "face.smiling", ShortcutAction::sendShortcut, "⌃ ⌘ Space",
     "打开系统 Emoji 与符号面板。"},
    {"切换麦克风", "mic.fill", ShortcutAction::runShell, "plugin:mic-toggle.sh",
     "Studio Display / DJI 麦克风切换。"},
    {"打开启动器", "magnifyingglass.circle", ShortcutAction::showLauncher, "", "打开 App 启动器。"},
    {"休眠", "moon.zzz.fill", ShortcutAction::runShell,
     "osascript -e 'tell application \"System Events\" to sleep'", "让 Mac 进入睡眠。"},
    {"息屏", "display", ShortcutAction::runShell, "pmset displaysleepnow",
     "立即关闭屏幕，不退出 App。"},
    {"保持唤醒", "bolt.fill", ShortcutAction::showSleepPanel, "sleep-panel",
     "打开睡眠管理，选择不睡机时长。"},
};

// The running applications the menu lists at most.
constexpr std::size_t runningAppLimit = 14;
// Handed to the model as a limit, whereas the running applications are cut to their limit after
// the model has returned them.
constexpr std::size_t installedAppLimit = 24;

}  // namespace

ActionMenu::ActionMenu(AppModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setFixedHeight(36);
    setAccessibleName(QStringLiteral("执行"));
    setItem(item_);
}

// The scope is tested before the action because script presets use ordinary actions such as
// runShell and would otherwise show that action's title. buildMenu passes the same text as the
// scope of its script entries, so the two must change together.
QString ActionMenu::title(const ShortcutItem& item) {
    if (item.scope == "常用脚本") return QStringLiteral("常用脚本");
    return qt(shortTitle(item.action));
}

// Looks at the action alone: the microphone preset has "mic.fill" in the menu, but the closed
// control shows "terminal" for its runShell.
std::string_view ActionMenu::icon(ShortcutAction action) {
    switch (action) {
        case ShortcutAction::openApp:
            return "app.badge";
        case ShortcutAction::openURL:
            return "safari";
        case ShortcutAction::runShell:
            return "terminal";
        case ShortcutAction::showPanel:
            return "sidebar.leading";
        case ShortcutAction::showLauncher:
            return "magnifyingglass.circle";
        case ShortcutAction::showSleepPanel:
            return "moon.zzz.fill";
        case ShortcutAction::windowPreset:
            return "rectangle.on.rectangle";
        case ShortcutAction::nativeFullScreen:
            return "arrow.up.left.and.arrow.down.right";
        case ShortcutAction::sendShortcut:
            return "keyboard";
        case ShortcutAction::closeWindowSmart:
            return "xmark.square";
        case ShortcutAction::insertText:
            return "text.cursor";
    }
    return "app";
}

void ActionMenu::setItem(const ShortcutItem& item) {
    // Must be worked out before item_ is overwritten, since it compares the old rule with the new
    // one.
    const bool look = title(item) != title(item_) || item.action != item_.action;
    // Stored even when the look is unchanged, because the id and the target go into the next menu.
    item_ = item;
    // The constructor passes item_ itself, so nothing differs on that first call; the missing
    // property is what still lets the symbol and description be set.
    if (!look && property(SystemSymbols::property).isValid()) return;
    SystemSymbols::tag(this, icon(item.action));
    setAccessibleDescription(title(item));
    update();
}

std::unique_ptr<QMenu> ActionMenu::buildMenu() const {
    auto menu = std::make_unique<QMenu>();
    // A local reference for the closures to capture. Capturing model_ would capture this, and an
    // entry could then run after the control is gone; as it is, only the model has to outlive the
    // menu.
    AppModel& model = model_;
    const std::string id = item_.id;
    const std::string target = item_.target;

    QMenu* open = menu->addMenu(QStringLiteral("打开 App / 文件 / 文件夹"));
    QMenu* running = open->addMenu(QStringLiteral("运行中的程序"));
    std::vector<AppChoice> choices = model.runningAppChoices();
    if (choices.size() > runningAppLimit) choices.resize(runningAppLimit);
    for (const AppChoice& choice : choices) {
        QObject::connect(addEntry(*running, qt(choice.name), "app.badge"), &QAction::triggered,
                         [&model, id, choice] { model.setOpenTarget(id, choice); });
    }
    QMenu* installed = open->addMenu(QStringLiteral("应用程序目录"));
    for (const AppChoice& choice : model.installedAppChoices(installedAppLimit)) {
        QObject::connect(addEntry(*installed, qt(choice.name), "app"), &QAction::triggered,
                         [&model, id, choice] { model.setOpenTarget(id, choice); });
    }
    open->addSeparator();
    QObject::connect(addEntry(*open, QStringLiteral("从系统文件里选择..."), "folder.badge.plus"),
                     &QAction::triggered, [&model, id] { model.browseOpenTarget(id); });

    QObject::connect(addEntry(*menu, QStringLiteral("打开网址"), "safari"), &QAction::triggered,
                     [&model, id, target] {
                         // Keep an address the rule already has; anything else gets the setup
                         // page.
                         const bool web = target.rfind("http", 0) == 0;
                         model.applyActionPreset(id, ShortcutAction::openURL,
                                                 web ? target : std::string(kSetupPageURL),
                                                 std::nullopt, "全部应用", "网页链接");
                     });
    menu->addSeparator();

    QMenu* windows = menu->addMenu(QStringLiteral("窗口管理"));
    for (const WindowPreset preset : allWindowPresets) {
        // The qualified name is needed: inside this class a bare title finds the static member
        // that takes a ShortcutItem.
        QObject::connect(addEntry(*windows, qt(nuvek::title(preset)), presetIcon(preset)),
                         &QAction::triggered, [&model, id, preset] {
                             model.applyActionPreset(
                                 id, ShortcutAction::windowPreset, rawValue(preset),
                                 std::string(nuvek::title(preset)), "窗口", "窗口管理");
                         });
    }
    QObject::connect(addEntry(*windows, QStringLiteral("全屏幕（整个屏幕）"),
                              "arrow.up.left.and.arrow.down.right"),
                     &QAction::triggered, [&model, id] {
                         // Full screen is an action of its own and not a WindowPreset value, which
                         // is why it stands outside the loop.
                         model.applyActionPreset(id, ShortcutAction::nativeFullScreen,
                                                 "entireScreen", "全屏", "窗口", "原生全屏幕");
                     });

    // Sends the id alone, since the key combination is not known yet when the entry is chosen.
    QObject::connect(addEntry(*menu, QStringLiteral("发送快捷键..."), "keyboard.badge.ellipsis"),
                     &QAction::triggered, [&model, id] { model.beginShortcutActionCapture(id); });

    QMenu* scripts = menu->addMenu(QStringLiteral("常用脚本"));
    for (const ScriptPreset& preset : scriptPresets) {
        QObject::connect(addEntry(*scripts, QString::fromUtf8(preset.title), preset.symbol),
                         &QAction::triggered, [&model, id, preset] {
                             model.applyActionPreset(id, preset.action, preset.target,
                                                     std::string(preset.title), "常用脚本",
                                                     std::string(preset.note));
                         });
    }
    return menu;
}

void ActionMenu::open() {
    // Non-blocking: a chosen entry changes the model, whose refresh may rebuild this row.
    QMenu* menu = buildMenu().release();
    // popup returns at once, so no local owner could hold the menu. It has no parent either, and
    // this attribute is what gets it deleted once it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(mapToGlobal(QPoint(int(menuOuterInset), height())));
}

void ActionMenu::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) open();
    // Accepted for every button, so a press on this control does not travel on to the parent
    // widget.
    event->accept();
}

void ActionMenu::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return) {
        open();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ActionMenu::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = QRectF(rect()).adjusted(menuOuterInset, 0, -menuOuterInset, 0);
    // At the hinted size of 112 x 36 the plate starts at x 5 and y 18 - 15 = 3 and measures 102 x
    // 30, which leaves a margin for the shadow.
    const QRectF label(area.left(), area.center().y() - menuLabelHeight / 2, area.width(),
                       menuLabelHeight);
    // The plate is the same in every row: drawn once per size, then copied.
    painter.drawPixmap(
        0, 0,
        cachedDrawing(
            QStringLiteral("nuvek-action-menu"), size(), devicePixelRatioF(), [&](QPainter& plate) {
                // Runs only when no plate of this size and pixel ratio is cached. Nothing in here
                // may depend on item_: the key does not name it, so rows would share whichever
                // plate was drawn first.
                shadow_.paint(plate, ShadowSpec{label, 8, false, Theme::black(0.018), 3, {0, 2}});
                QLinearGradient fill(label.topLeft(), label.bottomRight());
                fill.setColorAt(0, Theme::white(0.92));
                fill.setColorAt(1, Theme::opacity(Theme::softSurface(), 0.7));
                // Half a point inward on each side keeps the one-point border, which is centred on
                // the path, inside the label.
                const QPainterPath shape =
                    continuousRoundedRect(label.adjusted(0.5, 0.5, -0.5, -0.5), 8);
                plate.fillPath(shape, fill);
                plate.setPen(QPen(Theme::opacity(Theme::line(), 0.65), 1));
                plate.drawPath(shape);
            }));

    const QRectF inner = label.adjusted(menuLabelInset, 0, -menuLabelInset, 0);
    const double iconSide = 13;
    SystemSymbols::paint(
        painter, icon(item_.action),
        QRectF(inner.left(), inner.center().y() - iconSide / 2, iconSide, iconSide),
        Theme::accent());
    const double chevron = 9;
    SystemSymbols::paint(
        painter, "chevron.down",
        QRectF(inner.right() - chevron, inner.center().y() - chevron / 2, chevron, chevron),
        Theme::ink());
    // The text gets what the icon, the chevron and two gaps of 6 leave over. At a width of 112 the
    // inner area runs from 14 to 98, so the text has 84 - 13 - 6 - 9 - 6 = 50 points, from 33 to
    // 83.
    const QRectF text(inner.left() + iconSide + 6, inner.top(),
                      inner.width() - iconSide - 6 - chevron - 6, inner.height());
    const QFont font = Theme::font(12, QFont::Bold);
    painter.setFont(font);
    painter.setPen(Theme::ink());
    // Measured with the same font and width as the drawing, so a long title ends in an ellipsis
    // before it reaches the chevron.
    painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                     QFontMetricsF(font).elidedText(title(item_), Qt::ElideRight, text.width()));
}

}  // namespace nuvek
