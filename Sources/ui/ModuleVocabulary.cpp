/*
 * Turns module keys into titles and symbol names, supplies the brand image, and decides which
 * shortcut rules count as ordinary application launches. The functions keep no changing state, and
 * both lookups have a fallback, so a key without an entry still gives a usable result.
 */
#include "ui/ModuleVocabulary.h"

#include <QFile>
#include <QPainter>
#include <QString>

#include <utility>

#include "ui/SystemSymbols.h"
#include "ui/Theme.h"

namespace nuvek {

std::string moduleTitle(std::string_view key) {
    // Only this key is given a title of its own; the others are returned unchanged.
    if (key == ModuleNames::scriptPlugins) return "脚本插件";
    return std::string(key);
}

std::string_view moduleIcon(std::string_view key) {
    // The views point at string literals, so the returned one stays valid after the call.
    static constexpr std::pair<std::string_view, std::string_view> icons[] = {
        {ModuleNames::pluginCenter, "puzzlepiece.extension.fill"},
        {ModuleNames::shortcuts, "command"},
        {ModuleNames::launcher, "magnifyingglass"},
        {ModuleNames::phrases, "quote.bubble"},
        {ModuleNames::about, "info.circle"},
        {ModuleNames::scriptPlugins, "puzzlepiece.extension"},
        {ModuleNames::scrollFeel, "scroll"},
        {ModuleNames::systemStatus, "speedometer"},
    };
    for (const auto& [module, icon] : icons) {
        if (module == key) return icon;
    }
    return "square.grid.2x2";
}

QPixmap brandIcon(int size, double devicePixelRatio) {
    const QString resource = QStringLiteral(":/AppIcon.png");
    if (QFile::exists(resource)) {
        QPixmap image(resource);
        if (!image.isNull()) {
            // Scaled in device pixels: size 32 at ratio 2 gives a 64 by 64 image, which the ratio
            // set next makes Qt draw as 32 by 32. A source that is not square is stretched to fit.
            QPixmap scaled = image.scaled(QSize(size, size) * devicePixelRatio,
                                          Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            scaled.setDevicePixelRatio(devicePixelRatio);
            return scaled;
        }
    }
    // Also reached when the resource exists but cannot be decoded.
    return SystemSymbols::pixmap("command.square.fill", Theme::accent(), size, devicePixelRatio);
}

bool isLauncherManagedAppShortcut(const ShortcutItem& item) {
    if (item.action != ShortcutAction::openApp) return false;
    if (QString::fromStdString(item.scope).contains(QStringLiteral("系统"), Qt::CaseInsensitive)) {
        return false;
    }
    // The literals below are in lower case because the target is lowered first. They match
    // anywhere in it, so a longer path that contains one is excluded too.
    const QString target = QString::fromStdString(item.target).trimmed().toLower();
    return !target.contains(QStringLiteral("com.apple.systempreferences")) &&
           !target.contains(QStringLiteral("/system/applications/apps.app"));
}

}  // namespace nuvek
