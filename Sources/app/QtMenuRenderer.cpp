/*
 * Turns menu descriptions into live Qt menus. Each entry becomes a separator or an action, and a
 * triggered action passes its stored MenuAction to the caller's function. The bar is drawn by
 * running the same rendering once per description.
 */
#include "app/QtMenuRenderer.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

namespace nuvek {

namespace {

// With command and shift set, a key equivalent of "v" gives "Ctrl+Shift+V"; an empty one gives an
// empty sequence, which means no shortcut.
QKeySequence shortcutFor(const MenuDescription::Item& item) {
    if (item.keyEquivalent.empty()) return {};
    QString text;
    if (item.command) text += QStringLiteral("Ctrl+");
    if (item.shift) text += QStringLiteral("Shift+");
    text += QString::fromStdString(item.keyEquivalent).toUpper();
    return QKeySequence(text, QKeySequence::PortableText);
}

}  // namespace

void QtMenuRenderer::render(const MenuDescription& description, QMenu& menu,
                            const Perform& perform) {
    menu.setTitle(QString::fromStdString(description.title));
    for (const MenuDescription::Item& item : description.items) {
        if (item.isSeparator) {
            menu.addSeparator();
            continue;
        }
        QAction* action = menu.addAction(QString::fromStdString(item.title));
        action->setShortcut(shortcutFor(item));
        if (item.checked) {
            action->setCheckable(true);
            action->setChecked(true);
        }
        if (item.action) {
            // Copied, along with `perform`, because the description may be gone by the time the
            // entry is chosen. The menu as context ends the connection with it.
            const MenuAction chosen = *item.action;
            QObject::connect(action, &QAction::triggered, &menu,
                             [perform, chosen] { perform(chosen); });
        }
    }
}

void QtMenuRenderer::renderBar(const std::vector<MenuDescription>& menus, QMenuBar& bar,
                               const Perform& perform) {
    for (const MenuDescription& description : menus) {
        // Made untitled, since render sets the title.
        QMenu* menu = bar.addMenu(QString());
        render(description, *menu, perform);
    }
}

}  // namespace nuvek
