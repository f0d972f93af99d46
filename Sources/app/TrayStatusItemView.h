#pragma once

#include <QImage>
#include <QMenu>
#include <QObject>
#include <QSystemTrayIcon>

#include <memory>
#include <optional>
#include <span>

#include "app/StatusBar.h"
#include "app/StatusItem.h"
#include "app/TitleOutline.h"

namespace nuvek {

// One status item drawn as a tray icon: the title rendered into the icon, the tooltip, the menu
// on a click (or the item's click action when it has no menu).
class TrayStatusItemView final : public QObject {
    Q_OBJECT

  public:
    // A title found among `outlines` is drawn from them, any other with the font.
    TrayStatusItemView(std::shared_ptr<StatusItem> item, StatusBar::Perform perform,
                       std::span<const TitleOutline> outlines = {});
    ~TrayStatusItemView() override;

    // Draws the item again from its values.
    void redraw();

    bool isShown() const { return tray_.isVisible(); }
    QString toolTip() const { return tray_.toolTip(); }
    const QImage& iconImage() const { return iconImage_; }
    const QMenu* menu() const { return menu_.get(); }
    StatusItem& item() const { return *item_; }

    // The title as the icon shows it: white text on a transparent square, as large as fits.
    static QImage renderTitle(const std::string& title, const StatusItem::Font& font,
                              std::span<const TitleOutline> outlines = {});
    // The font a title is drawn in at a size in pixels.
    static QFont titleFont(const StatusItem::Font& font, int pixelSize);

  private:
    void activated(QSystemTrayIcon::ActivationReason reason);

    std::shared_ptr<StatusItem> item_;
    StatusBar::Perform perform_;
    std::span<const TitleOutline> outlines_;
    QSystemTrayIcon tray_;
    std::unique_ptr<QMenu> menu_;
    QImage iconImage_;
    StatusItem::Look drawnLook_;
    std::optional<MenuDescription> drawnMenu_;
    bool drawnOnce_ = false;
};

}  // namespace nuvek
