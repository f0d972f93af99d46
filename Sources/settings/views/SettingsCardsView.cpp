/*
 * Builds the column of settings cards once and then keeps its rows in step with the model. The
 * constructor calls one add function per card, and rows whose values can change are registered in
 * bindings_ as a model reader paired with a widget writer. bindings_.update() runs at the end of
 * construction and again on each refresh. Clicks go the other way: their handlers call the model
 * and write to no row, so a changed value comes back through the bindings. The sleep shortcut row
 * stands apart and watches the refresh by itself.
 */
#include "settings/views/SettingsCardsView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <functional>
#include <initializer_list>
#include <tuple>
#include <utility>

#include "AppModel.h"
#include "settings/views/SettingsCard.h"
#include "settings/views/SettingsHealthRow.h"
#include "settings/views/SettingsHotkeyRecorderRow.h"
#include "settings/views/SettingsInfoLine.h"
#include "settings/views/SettingsSleepHotkeyRow.h"
#include "settings/views/SettingsStatusRow.h"
#include "ui/ClampedLabel.h"
#include "ui/KeyEventTranslation.h"
#include "ui/ModelRefresh.h"
#include "ui/Theme.h"
#include "ui/controls/GlassButton.h"
#include "ui/controls/LabeledSwitch.h"
#include "ui/controls/SwitchToggle.h"

namespace nuvek {

namespace {

QString text(const std::string& value) {
    return QString::fromStdString(value);
}

// One button of a buttonRow. The title and symbol are bare pointers, so they must stay valid until
// the button is built; the callers pass string literals. The action is copied into the click
// connection, so the spec itself may end with the call.
struct ButtonSpec {
    const char* title;
    const char* symbol;
    QColor tint;
    std::function<void()> action;
};

// A row of glass buttons, never prominent, 10 apart, left-aligned.
QHBoxLayout* buttonRow(QWidget* owner, std::initializer_list<ButtonSpec> buttons) {
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    for (const ButtonSpec& spec : buttons) {
        auto* button = new GlassButton(spec.title, spec.symbol, spec.tint, false, owner);
        // With the owner as context object, Qt drops the connection when the owner is destroyed,
        // so an action that captured the view is not run for a card that is gone.
        QObject::connect(button, &QAbstractButton::clicked, owner, spec.action);
        row->addWidget(button);
    }
    row->addStretch(1);
    return row;
}

}  // namespace

// The layout has to exist before the first add function runs, because addCard appends to layout(),
// and the order of the calls is the order on screen. The bindings are updated after the last card,
// which gives rows built with an empty value, such as 版本, their first text.
SettingsCardsView::SettingsCardsView(AppModel& model, ModelRefresh& refresh, Variant variant,
                                     const QString& softwareDescription, QWidget* parent)
    : QWidget(parent), model_(model), refresh_(refresh) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    addShortcutsCard();
    addDescriptionCard(softwareDescription);
    addUpdateCard();
    addPermissionsCard();
    if (variant == Variant::sheet) addHealthCard();
    addDiagnosticsCard();
    addStartupCard(variant);
    bindings_.update();
    refresh.watch(this, [this] { bindings_.update(); });
}

// Creates an empty card as a child of this view and appends it to both the layout and cards_,
// which therefore lists the cards from top to bottom. Qt's parent ownership deletes the cards;
// cards_ only points to them.
SettingsCard* SettingsCardsView::addCard(const QString& title, const QString& systemImage) {
    auto* card = new SettingsCard(title, systemImage, this);
    layout()->addWidget(card);
    cards_.push_back(card);
    return card;
}

// Searches by exact title. An absent card gives null: 安装健康检查, for example, is found in the sheet
// variant but not in the embedded one.
SettingsCard* SettingsCardsView::card(const QString& title) const {
    for (SettingsCard* each : cards_) {
        if (each->title() == title) return each;
    }
    return nullptr;
}

// Asks isHidden rather than isVisible, so the answer does not depend on the window being on
// screen. The result is null when both buttons are hidden, which happens when the model's icon
// matches neither symbol.
GlassButton* SettingsCardsView::updateButton() const {
    for (GlassButton* button : updateButtons_) {
        if (!button->isHidden()) return button;
    }
    return nullptr;
}

void SettingsCardsView::addShortcutsCard() {
    SettingsCard* card = addCard("快捷键", "keyboard");
    // Both recorder rows share this handler, and it passes on the key event alone. The model can
    // tell the two shortcuts apart only by which start function a click called before.
    const auto applyRecorded = [this](const QKeyEvent& event) {
        model_.applyRecorded(keyDownEvent(event));
    };
    auto* launcher =
        new SettingsHotkeyRecorderRow("启动器快捷键", "按下后呼出 App 启动器浮层", applyRecorded,
                                      [this] { model_.startLauncherHotkeyRecording(); });
    card->addRow(launcher);
    bindings_.bind(
        [this] {
            return std::pair(model_.launcherHotkeySummary(), model_.isRecordingLauncherHotkey());
        },
        [launcher](const std::pair<std::string, bool>& state) {
            launcher->setState(text(state.first), state.second);
        });
    auto* panel = new SettingsHotkeyRecorderRow("主面板", "按下后打开主配置面板", applyRecorded,
                                                [this] { model_.startPanelHotkeyRecording(); });
    card->addRow(panel);
    bindings_.bind(
        [this] { return std::pair(model_.panelHotkeySummary(), model_.isRecordingPanelHotkey()); },
        [panel](const std::pair<std::string, bool>& state) {
            panel->setState(text(state.first), state.second);
        });
    card->addRow(new SettingsSleepHotkeyRow(model_, refresh_));
}

void SettingsCardsView::addDescriptionCard(const QString& softwareDescription) {
    SettingsCard* card = addCard("软件说明", "info.circle");
    // Wrapped to as many lines as it needs, never cut.
    auto* description =
        new ClampedLabel(Theme::font(12, QFont::Medium), Theme::muted(), 0, nullptr, 3);
    description->setText(softwareDescription);
    description->setObjectName("softwareDescription");
    card->addRow(description);
    // The path is read once here and stays as it was when the view was built; the version below is
    // bound and follows the model.
    card->addRow(new SettingsInfoLine("配置文件", text(model_.fileURL.string())));
    auto* version = new SettingsInfoLine("版本", {});
    card->addRow(version);
    bindings_.bind([this] { return model_.appVersionText(); },
                   [version](const std::string& value) { version->setValue(text(value)); });
}

void SettingsCardsView::addUpdateCard() {
    SettingsCard* card = addCard("软件更新", "arrow.down.app");
    const std::pair<const char*, std::function<std::string()>> lines[] = {
        {"当前版本", [this] { return model_.appVersionText(); }},
        {"服务器版本", [this] { return model_.updateLatestVersionText(); }},
        {"状态", [this] { return model_.updateStatusText.get(); }},
    };
    for (const auto& [title, read] : lines) {
        auto* line = new SettingsInfoLine(title, {});
        card->addRow(line);
        bindings_.bind(read, [line](const std::string& value) { line->setValue(text(value)); });
    }
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    // One button per symbol the action can have; the one matching the state is shown.
    for (const char* symbol : {"arrow.clockwise", "square.and.arrow.down"}) {
        // The title is only a start value, since the binding replaces it with the model's. Both
        // buttons run the same operation, so a click does not depend on which symbol is shown.
        auto* button = new GlassButton("检查更新", symbol, Theme::accent(), false, card);
        connect(button, &QAbstractButton::clicked, this,
                [this] { model_.runPrimaryUpdateAction(); });
        row->addWidget(button);
        updateButtons_.push_back(button);
        bindings_.bind(
            [this, symbol] {
                // With the icon at square.and.arrow.down, the first button reads false here and is
                // hidden, and the second reads true and is shown. Title and busy state go to both,
                // hidden or not.
                return std::tuple(model_.updatePrimaryActionIcon() == symbol,
                                  model_.updatePrimaryActionTitle(), *model_.isUpdateBusy);
            },
            [button](const std::tuple<bool, std::string, bool>& state) {
                updateVisible(button, std::get<0>(state));
                updateText(button, text(std::get<1>(state)));
                updateEnabled(button, !std::get<2>(state));
                // The title can change the button's width, so the layout is told to ask for its
                // size again.
                button->updateGeometry();
            });
    }
    auto* website = new GlassButton("打开官网", "safari", Theme::muted(), false, card);
    connect(website, &QAbstractButton::clicked, this, [this] { model_.openProductWebsite(); });
    row->addWidget(website);
    row->addStretch(1);
    card->addRow(row);
}

void SettingsCardsView::addPermissionsCard() {
    SettingsCard* card = addCard("运行与权限", "lock.shield");
    auto* listening = new SettingsStatusRow("后台监听", {}, Theme::teal());
    card->addRow(listening);
    bindings_.bind([this] { return *model_.isPaused; },
                   [listening](bool paused) {
                       paused ? listening->setValue("暂停", Theme::amber())
                              : listening->setValue("运行中", Theme::teal());
                   });
    auto* accessibility = new SettingsStatusRow("辅助功能", {}, Theme::teal());
    card->addRow(accessibility);
    // The health card's 辅助功能 row reads the same model field, so the two agree after an update.
    bindings_.bind([this] { return *model_.advancedListeningAuthorized; },
                   [accessibility](bool trusted) {
                       trusted ? accessibility->setValue("完整", Theme::teal())
                               : accessibility->setValue("待授权", Theme::amber());
                   });
    card->addRow(buttonRow(card, {{"打开辅助功能", "figure.stand", Theme::indigo(),
                                   [this] { model_.openAccessibilitySettings(); }},
                                  {"重新检测", "arrow.clockwise", Theme::teal(),
                                   [this] {
                                       model_.reloadHotkeys();
                                       model_.reloadScrollEngine();
                                   }},
                                  {"打开配置", "doc.text.magnifyingglass", Theme::muted(),
                                   [this] { model_.openConfigFile(); }}}));
}

void SettingsCardsView::addHealthCard() {
    SettingsCard* card = addCard("安装健康检查", "stethoscope");
    using State = SettingsHealthRow::State;
    // Each reader builds a whole State, with its fields in the order detail, ok, okText,
    // warningText. It is called once to give the row its first state and then serves as the
    // binding's source.
    const std::pair<const char*, std::function<State()>> rows[] = {
        {"应用位置",
         [this] {
             return State{text(model_.appBundlePath().string()), model_.isInstalledInApplications(),
                          "应用程序目录", "建议移到 /Applications"};
         }},
        {"Dock 身份",
         [this] {
             // The model supplies the wording, so identity stands for both the good and the
             // warning text, and ok decides only symbol and colour. The test is an exact match:
             // any text but 正常 App, even a reworded one, turns the row amber.
             const QString identity = text(model_.dockIdentityText());
             return State{"运行时显示在 Dock。", identity == "正常 App", identity, identity};
         }},
        {"辅助功能",
         [this] {
             return State{"快捷键、窗口和滚轮需要授权。", *model_.advancedListeningAuthorized,
                          "已授权", "待授权"};
         }},
        {"滚动引擎",
         [this] {
             const QString engine = text(model_.scrollEngineText());
             return State{"本 App 接管滚轮参数。", *model_.scrollEngineRunning, engine, engine};
         }},
    };
    for (const auto& [title, read] : rows) {
        auto* row = new SettingsHealthRow(title, read());
        card->addRow(row);
        bindings_.bind(read, [row](const State& state) { row->setState(state); });
    }
    card->addRow(buttonRow(
        card,
        {{"打开官网", "safari", Theme::accent(), [this] { model_.openProductWebsite(); }},
         {"应用程序", "folder", Theme::amber(), [this] { model_.openApplicationsFolder(); }}}));
}

void SettingsCardsView::addDiagnosticsCard() {
    SettingsCard* card = addCard("诊断", "waveform.path.ecg");
    auto* diagnostics = new LabeledSwitch("诊断日志", "排查卡顿时临时开启。");
    // clicked carries the new checked state, and Qt does not emit it for setChecked, so a state
    // set that way from code does not call the model back.
    connect(diagnostics->toggle(), &QAbstractButton::clicked, this,
            [this](bool on) { model_.setDiagnosticsEnabled(on); });
    card->addRow(diagnostics);
    bindings_.checked(diagnostics->toggle(), [this] { return *model_.diagnosticsEnabled; });
    auto* log = new SettingsInfoLine("日志", {});
    card->addRow(log);
    bindings_.bind([this] { return model_.diagnosticsLogPath().string(); },
                   [log](const std::string& value) { log->setValue(text(value)); });
    card->addRow(buttonRow(card, {{"打开日志", "doc.text.magnifyingglass", Theme::indigo(),
                                   [this] { model_.openDiagnosticsLog(); }},
                                  {"复制日志", "doc.on.doc", Theme::teal(),
                                   [this] { model_.copyDiagnosticsLog(); }}}));
}

void SettingsCardsView::addStartupCard(Variant variant) {
    SettingsCard* card = addCard("启动与常驻", "power");
    auto* login = new LabeledSwitch("开机自动启动", "保持开启，重启后快捷键仍可用。");
    connect(login->toggle(), &QAbstractButton::clicked, this,
            [this](bool on) { model_.setLaunchAtLoginEnabled(on); });
    card->addRow(login);
    bindings_.checked(login->toggle(), [this] { return *model_.launchAtLoginEnabled; });
    // The variant picks the wording once, at construction: the sheet says 设置, the embedded page
    // says 关于.
    card->addRow(new SettingsInfoLine("菜单栏", variant == Variant::sheet
                                                    ? "状态栏可打开面板、设置和配置。"
                                                    : "状态栏可打开面板、关于和配置。"));
    card->addRow(new SettingsInfoLine("Dock", "Dock 显示运行状态。"));
}

}  // namespace nuvek
