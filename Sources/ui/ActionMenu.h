#pragma once

#include <QWidget>

#include <memory>
#include <string_view>

#include "AppModel.h"
#include "ui/SoftShadow.h"

class QMenu;

namespace nuvek {

// The "执行" control of a rule row. Closed, it shows the rule's action (icon and title); opened,
// it offers every way to give the rule a new action: applications, a file or folder, a web
// address, window placements, full screen, a key combination to send and the "常用脚本"
// presets. Each entry makes one call on the model with the rule's id.
class ActionMenu final : public QWidget {
    Q_OBJECT

  public:
    explicit ActionMenu(AppModel& model, QWidget* parent = nullptr);

    // The rule as the row shows it now.
    void setItem(const ShortcutItem& item);

    // The title and icon of the closed control.
    static QString title(const ShortcutItem& item);
    static std::string_view icon(ShortcutAction action);

    // The open menu, built afresh from the model (the application lists are asked each time).
    // Its entries act on the rule's id whatever becomes of this control.
    std::unique_ptr<QMenu> buildMenu() const;

    QSize sizeHint() const override { return {112, 36}; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void open();

    AppModel& model_;
    ShortcutItem item_;
    SoftShadow shadow_;
};

}  // namespace nuvek
