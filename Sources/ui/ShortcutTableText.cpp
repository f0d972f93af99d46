/*
 * Turns a rule into the Chinese texts and the module name that the shortcut table uses. The
 * description is chosen by the rule's action: some actions have a fixed sentence, while opened
 * targets, web addresses, window presets and sent keys go through helpers that read the rule's
 * target or name. Text passes through QString for trimming and case-insensitive tests and comes
 * back as UTF-8. Blank or unrecognised input ends in a general wording, and no state is kept
 * between calls.
 */
#include "ui/ShortcutTableText.h"

#include <QDir>
#include <QString>
#include <QUrl>

#include "rules/WindowPreset.h"
#include "ui/ModuleVocabulary.h"
#include "ui/QtText.h"

namespace nuvek {

namespace {

// White space and line breaks trimmed from both ends.
QString trimmed(std::string_view text) {
    return qt(text).trimmed();
}

// A target that names no known preset gets the general sentence, and so does a preset value
// without a case of its own.
std::string windowPresetDescription(std::string_view target) {
    const auto preset = windowPresetFromRaw(target);
    if (!preset) return "调整当前窗口位置。";
    switch (*preset) {
        case WindowPreset::leftHalf:
            return "把当前窗口放到屏幕左半边。";
        case WindowPreset::rightHalf:
            return "把当前窗口放到屏幕右半边。";
        case WindowPreset::topHalf:
            return "把当前窗口放到屏幕上半边。";
        case WindowPreset::bottomHalf:
            return "把当前窗口放到屏幕下半边。";
        case WindowPreset::topLeft:
            return "把当前窗口放到屏幕左上角。";
        case WindowPreset::topRight:
            return "把当前窗口放到屏幕右上角。";
        case WindowPreset::bottomLeft:
            return "把当前窗口放到屏幕左下角。";
        case WindowPreset::bottomRight:
            return "把当前窗口放到屏幕右下角。";
        case WindowPreset::maximize:
            return "保留 Dock 和顶部菜单栏/状态栏，左右上下 100% "
                   "铺满可用区域；再次触发恢复原大小。";
        case WindowPreset::center:
            return "把当前窗口移到屏幕中间。";
        case WindowPreset::minimize:
            return "最小化当前窗口。";
    }
    return "调整当前窗口位置。";
}

// The emoji panel is recognised by the rule's name in any letter case, or by its key combination
// with all spaces removed, so "⌃ ⌘ Space" matches as well as "⌃⌘Space".
std::string sendShortcutDescription(const ShortcutItem& item) {
    const QString compact = qt(item.target).remove(QLatin1Char(' '));
    if (qt(item.name).contains(QStringLiteral("emoji"), Qt::CaseInsensitive) ||
        compact == QStringLiteral("⌃⌘Space") || compact == QStringLiteral("ControlCommandSpace")) {
        return "打开 Emoji 和符号面板。";
    }
    return "向当前 App 发送 " + shortcutSendShortcutText(item.target) + "。";
}

// The path's last extension as a file path reads it ("app" for "/Applications/X.app/").
QString pathExtension(QString path) {
    while (path.size() > 1 && path.endsWith(QLatin1Char('/'))) path.chop(1);
    const QString name = path.section(QLatin1Char('/'), -1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A dot at position 0 marks a hidden file, not an extension: ".zshrc" gives an empty string,
    // while "a.tar.gz" gives "gz".
    return dot > 0 ? name.mid(dot + 1) : QString();
}

}  // namespace

// The first match wins, so the order matters: a rule in the scope "常用脚本" stays under shortcuts
// even if a later test would also accept it. The scope is compared exactly here, without the
// trimming that shortcutCategoryTag does.
std::string_view shortcutModule(const ShortcutItem& item) {
    if (item.scope == "常用脚本") return ModuleNames::shortcuts;
    if (item.action == ShortcutAction::showSleepPanel) return ModuleNames::about;
    if (isPluginShortcut(item)) return ModuleNames::scriptPlugins;
    if (item.action == ShortcutAction::insertText) return ModuleNames::phrases;
    if (isLauncherManagedAppShortcut(item)) return ModuleNames::launcher;
    return ModuleNames::shortcuts;
}

// A blank scope counts as available everywhere, and the two system scopes share one short tag.
// Other scopes are shown as written, less the white space at their ends.
std::string shortcutCategoryTag(const ShortcutItem& item) {
    const QString scope = trimmed(item.scope);
    if (scope.isEmpty() || scope == QStringLiteral("全部应用")) return "全局可用";
    if (scope == QStringLiteral("系统工具") || scope == QStringLiteral("系统辅助")) return "系统";
    return scope.toStdString();
}

std::string shortcutDescription(const ShortcutItem& item) {
    switch (item.action) {
        case ShortcutAction::openApp:
            return shortcutOpenTargetDescription(item);
        case ShortcutAction::openURL:
            return shortcutURLDescription(item.target);
        case ShortcutAction::runShell:
            return "运行一段本机命令。";
        case ShortcutAction::showPanel:
            return "打开本软件的快捷键面板。";
        case ShortcutAction::showLauncher:
            return "打开 App 启动器，可搜索 App、计算和网页。";
        case ShortcutAction::showSleepPanel:
            return "打开睡眠面板；不会直接开启睡眠会话。";
        case ShortcutAction::windowPreset:
            return windowPresetDescription(item.target);
        case ShortcutAction::nativeFullScreen:
            return "进入绿色按钮里的“全屏幕 → 整个屏幕”；再次触发退出。";
        case ShortcutAction::sendShortcut:
            return sendShortcutDescription(item);
        case ShortcutAction::closeWindowSmart:
            return "浏览器关闭当前标签页；其他 App 关闭当前窗口。";
        case ShortcutAction::insertText:
            return "把预设文字输入到当前光标位置。";
    }
    return {};
}

// System settings are recognised first, by either bundle id in any letter case or by the rule's
// name. After that the target's form decides between the wording for a file or folder and the one
// for an app.
std::string shortcutOpenTargetDescription(const ShortcutItem& item) {
    const QString lowered = qt(item.target).toLower();
    if (lowered == QStringLiteral("bundle:com.apple.systempreferences") ||
        lowered == QStringLiteral("bundle:com.apple.systemsettings") ||
        qt(item.name).contains(QStringLiteral("系统设置"))) {
        return "打开系统设置。";
    }
    const std::string name = shortcutDisplayName(item);
    QString path = trimmed(item.target);
    // Only the tilde is replaced: "~/Notes" becomes the home path followed by "/Notes", which then
    // passes the test for a leading slash.
    if (path.startsWith(QLatin1Char('~'))) path = QDir::homePath() + path.mid(1);
    // A path ending in ".app", with or without trailing slashes, is worded as an app, and so is a
    // target that is not an absolute path, such as a bundle id.
    if (path.startsWith(QLatin1Char('/')) && pathExtension(path) != QStringLiteral("app")) {
        return "打开 " + name + " 文件或文件夹。";
    }
    return "打开" + name + "；已运行时切到前台，当前已在前台时隐藏。";
}

std::string shortcutURLDescription(std::string_view target) {
    const QUrl url(qt(target), QUrl::StrictMode);
    if (url.isValid() && !url.host().isEmpty()) {
        return "打开 " + url.host().toStdString() + " 网页。";
    }
    return "打开网页。";
}

std::string shortcutSendShortcutText(std::string_view target) {
    const QString text = trimmed(target);
    return text.isEmpty() ? std::string("预设按键") : text.toStdString();
}

// Drops a leading "打开" because the caller's sentence already starts with that verb: "打开 Safari"
// becomes "Safari". The form with a space is tested first, or the space would stay in the name. A
// name that is only the verb ends up empty and gets the placeholder.
std::string shortcutDisplayName(const ShortcutItem& item) {
    QString name = trimmed(item.name);
    if (name.startsWith(QStringLiteral("打开 "))) {
        name = name.mid(3);
    } else if (name.startsWith(QStringLiteral("打开"))) {
        name = name.mid(2);
    }
    return name.isEmpty() ? std::string("这个 App") : name.toStdString();
}

}  // namespace nuvek
