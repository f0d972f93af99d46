/*
 * Keeps a clickable launcher card or row in step with the application and hot-key status handed to
 * setState. That call stores both, updates the icon, labels, pills and badge where something
 * changed, and lets the subclass react through statusChanged. Painting and the shadow both read
 * currentLook, which blends the subclass's resting and hovering looks by the hover value that
 * enter, leave and hide events drive. A click runs the action given at construction, and a
 * context-menu event opens a menu built for the stored application.
 */
#include "launcher/views/LauncherAppButton.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>

#include "AppModel.h"
#include "launcher/views/AppLauncherIcon.h"
#include "launcher/views/LauncherAppMenu.h"
#include "launcher/views/LauncherKeyPill.h"
#include "launcher/views/LauncherLineLabel.h"
#include "launcher/views/LauncherRecordingBadge.h"
#include "launcher/views/LauncherShortcutPill.h"
#include "ui/Theme.h"

namespace nuvek {

LauncherAppButton::LauncherAppButton(AppModel& model, int iconSide, double nameSize, double radius,
                                     int hoverMilliseconds, bool compactPill,
                                     std::function<void(const LauncherApp&)> action,
                                     QWidget* parent)
    : QAbstractButton(parent),
      ShadowCaster(this),
      model_(model),
      icon_(new AppLauncherIcon(std::string(), iconSide, this)),
      name_(new LauncherLineLabel(Theme::font(nameSize, QFont::DemiBold), Theme::ink(), this)),
      statusLine_(new LauncherLineLabel(Theme::font(10, QFont::Bold), Theme::muted(), this)),
      pill_(new LauncherShortcutPill(QString(), compactPill, false, this)),
      keyPill_(new LauncherKeyPill(QStringLiteral("return"), this)),
      badge_(new LauncherRecordingBadge(this)),
      radius_(radius),
      hover_(this, hoverMilliseconds, [this] { shadowChanged(); }) {
    // The search field keeps the keyboard: cards and rows are for the pointer.
    setFocusPolicy(Qt::NoFocus);
    // Makes Qt repaint the button when the pointer enters or leaves it.
    setAttribute(Qt::WA_Hover);
    // Mouse events over these children fall through to the button, so a click on the icon or a
    // pill counts as a click on the whole card.
    for (QWidget* part : {static_cast<QWidget*>(icon_), static_cast<QWidget*>(pill_),
                          static_cast<QWidget*>(keyPill_), static_cast<QWidget*>(badge_)}) {
        part->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    // Matches the plain state until the first setState: only the Return key's pill shows.
    pill_->hide();
    badge_->hide();
    // app_ is read at the time of the click, so a button reused for another application acts on
    // the one it shows now.
    connect(this, &QAbstractButton::clicked, this, [this, action = std::move(action)] {
        if (action) action(app_);
    });
}

// hasState_ forces the first call through both branches, even when the arguments equal the
// default-constructed members; otherwise the labels would stay empty.
void LauncherAppButton::setState(const LauncherApp& app, const LauncherAppStatus& status) {
    const bool appChanged = !hasState_ || !(app == app_);
    const bool statusMoved = !hasState_ || !(status == status_);
    if (!appChanged && !statusMoved) return;
    hasState_ = true;
    if (appChanged) {
        icon_->setPath(app.path);
        name_->setText(QString::fromStdString(app.name));
        app_ = app;
    }
    if (statusMoved) {
        status_ = status;
        statusLine_->setColor(launcherStatusColor(status.state));
        showStatus(status);
        statusChanged(status);
        shadowChanged();
        update();
    }
    // The line depends on both the application and the status, so it is rebuilt when either
    // changed, and only after app_ and status_ hold the new values.
    statusLine_->setText(launcherStatusText(status_, app_, model_.homeFolder()));
}

// Recording is tested first because a bound shortcut stays set while a new one is recorded, and
// the prompt must replace it. In the plain state the pill keeps its old text, which is harmless
// because it is hidden.
void LauncherAppButton::showStatus(const LauncherAppStatus& status) {
    const bool recording = status.state == LauncherAppStatus::State::recording;
    if (recording) {
        pill_->setText(QStringLiteral("按下组合键"));
    } else if (status.shortcut) {
        pill_->setText(QString::fromStdString(status.shortcut->hotkey));
    }
    pill_->setActive(recording);
    pill_->setVisible(status.hasShortcutBadge());
    badge_->setVisible(recording);
    keyPill_->setVisible(!recording);
}

std::unique_ptr<QMenu> LauncherAppButton::contextMenu() {
    return makeLauncherAppMenu(model_, app_, this);
}

LauncherSurfaceLook LauncherAppButton::currentLook() const {
    return blend(look(status_.state, false), look(status_.state, true), hover_.value());
}

// Taken from the same blended look as the surface, so shadow and fill move together through the
// hover; hover_ reports its steps through shadowChanged.
std::optional<ShadowSpec> LauncherAppButton::shadow() const {
    const LauncherSurfaceLook shown = currentLook();
    return ShadowSpec{QRectF(rect()),     radius_,           false, shown.shadow,
                      shown.shadowRadius, {0, shown.shadowY}};
}

void LauncherAppButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintSurface(painter, QRectF(rect()), radius_, currentLook());
}

void LauncherAppButton::enterEvent(QEnterEvent* event) {
    hover_.setOn(true);
    QAbstractButton::enterEvent(event);
}

void LauncherAppButton::leaveEvent(QEvent* event) {
    hover_.setOn(false);
    QAbstractButton::leaveEvent(event);
}

void LauncherAppButton::hideEvent(QHideEvent* event) {
    // A hidden view may come back for another application: it comes back without the pointer.
    hover_.setOn(false);
    QAbstractButton::hideEvent(event);
}

void LauncherAppButton::contextMenuEvent(QContextMenuEvent* event) {
    // Without a parent: a refresh during the menu's own event loop may remove this button, and
    // the entries need nothing of it.
    const std::unique_ptr<QMenu> menu = makeLauncherAppMenu(model_, app_, nullptr);
    menu->exec(event->globalPos());
}

}  // namespace nuvek
