#include "ui/ModuleVocabulary.h"

#include <QFile>
#include <QPainter>
#include <QString>

#include <utility>

#include "ui/SystemSymbols.h"
#include "ui/Theme.h"

namespace nuvek {

std::string moduleTitle(std::string_view key) {
    if (key == scriptPluginModule) return "脚本插件";
    return std::string(key);
}

std::string_view moduleIcon(std::string_view key) {
    static constexpr std::pair<std::string_view, std::string_view> icons[] = {
        {"插件中心", "puzzlepiece.extension.fill"},
        {"功能快捷键", "command"},
        {"App 启动器", "magnifyingglass"},
        {"快捷短语", "quote.bubble"},
        {"关于", "info.circle"},
        {"内置插件", "puzzlepiece.extension"},
        {"滚动手感", "scroll"},
        {"系统状态", "speedometer"},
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
            QPixmap scaled = image.scaled(QSize(size, size) * devicePixelRatio,
                                          Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            scaled.setDevicePixelRatio(devicePixelRatio);
            return scaled;
        }
    }
    return SystemSymbols::pixmap("command.square.fill", Theme::accent(), size, devicePixelRatio);
}

bool isLauncherManagedAppShortcut(const ShortcutItem& item) {
    if (item.action != ShortcutAction::openApp) return false;
    if (QString::fromStdString(item.scope).contains(QStringLiteral("系统"), Qt::CaseInsensitive)) {
        return false;
    }
    const QString target = QString::fromStdString(item.target).trimmed().toLower();
    return !target.contains(QStringLiteral("com.apple.systempreferences")) &&
           !target.contains(QStringLiteral("/system/applications/apps.app"));
}

}  // namespace nuvek
