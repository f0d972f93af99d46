#pragma once

#include <QAbstractButton>

#include <filesystem>
#include <functional>
#include <memory>

#include "launcher/LauncherApp.h"
#include "launcher/views/LauncherAppStatus.h"
#include "launcher/views/LauncherLooks.h"
#include "ui/AnimatedProgress.h"
#include "ui/ShadowCaster.h"

class QMenu;

namespace nuvek {

class AppLauncherIcon;
class AppModel;
class LauncherKeyPill;
class LauncherLineLabel;
class LauncherRecordingBadge;
class LauncherShortcutPill;

// What an application card and a result row share: the application and its hot-key status as
// the last refresh handed them, the icon, the name and status lines, the pointer's hover (eased
// in and out) and the context menu. A click runs `action` with the application. Subclasses lay out
// the pills and pick the look; `setState` touches only what changed.
class LauncherAppButton : public QAbstractButton, public ShadowCaster {
    Q_OBJECT

  public:
    void setState(const LauncherApp& app, const LauncherAppStatus& status);

    const LauncherApp& app() const { return app_; }
    const LauncherAppStatus& status() const { return status_; }
    bool hovering() const { return hover_.isOn(); }
    AppLauncherIcon* icon() const { return icon_; }
    LauncherLineLabel* nameLabel() const { return name_; }
    LauncherLineLabel* statusLabel() const { return statusLine_; }
    // The hot key's pill (or the recording prompt), shown unless the application is plain.
    LauncherShortcutPill* shortcutPill() const { return pill_; }
    // The Return key, shown unless recording.
    LauncherKeyPill* keyPill() const { return keyPill_; }
    // Shown while recording.
    LauncherRecordingBadge* recordingBadge() const { return badge_; }
    // The context menu as it would open now.
    std::unique_ptr<QMenu> contextMenu();
    // The look painted now (between resting and hovering while the hover eases).
    LauncherSurfaceLook currentLook() const;

    std::optional<ShadowSpec> shadow() const override;

  protected:
    LauncherAppButton(AppModel& model, int iconSide, double nameSize, double radius,
                      int hoverMilliseconds, bool compactPill,
                      std::function<void(const LauncherApp&)> action, QWidget* parent);

    // The look of a state, resting or hovering.
    virtual LauncherSurfaceLook look(LauncherAppStatus::State state, bool hovering) const = 0;
    // Follows a change of the status beyond the pills (sizes).
    virtual void statusChanged(const LauncherAppStatus&) {}

    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

    AppModel& model_;
    AppLauncherIcon* icon_;
    LauncherLineLabel* name_;
    LauncherLineLabel* statusLine_;
    LauncherShortcutPill* pill_;
    LauncherKeyPill* keyPill_;
    LauncherRecordingBadge* badge_;

  private:
    void showStatus(const LauncherAppStatus& status);

    LauncherApp app_;
    LauncherAppStatus status_;
    bool hasState_ = false;
    double radius_;
    AnimatedProgress hover_;
};

}  // namespace nuvek
