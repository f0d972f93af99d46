/*
 * Arranges the widgets supplied by LauncherAppButton into one grid cell, with the icon and pill in
 * a fixed column, the texts in a stretching one and the key pill and badge at the end. The
 * constructor only places them; look and statusChanged are the overrides through which the card
 * chooses its colours and adapts its size to the application's status.
 */
#include "launcher/views/AppLauncherCard.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "launcher/views/AppLauncherIcon.h"
#include "launcher/views/LauncherKeyPill.h"
#include "launcher/views/LauncherLineLabel.h"
#include "launcher/views/LauncherRecordingBadge.h"
#include "launcher/views/LauncherShortcutPill.h"

namespace nuvek {

namespace {

// Never lowered when a card is destroyed, so it is not the number of live cards.
std::size_t cardsConstructed = 0;

constexpr int iconColumnWidth = 58;

}  // namespace

AppLauncherCard::AppLauncherCard(AppModel& model, std::function<void(const LauncherApp&)> action,
                                 QWidget* parent)
    : LauncherAppButton(model, 48, 16, 18, 140, true, std::move(action), parent) {
    ++cardsConstructed;
    setFixedHeight(plainHeight);

    auto* iconColumn = new QWidget(this);
    // Mouse events pass the column and its children as if they were not there, and so reach the
    // card itself.
    iconColumn->setAttribute(Qt::WA_TransparentForMouseEvents);
    iconColumn->setFixedWidth(iconColumnWidth);
    auto* iconLayout = new QVBoxLayout(iconColumn);
    iconLayout->setContentsMargins(0, 0, 0, 0);
    iconLayout->setSpacing(4);
    iconLayout->addStretch(1);
    iconLayout->addWidget(icon_, 0, Qt::AlignHCenter);
    iconLayout->addWidget(pill_, 0, Qt::AlignHCenter);
    iconLayout->addStretch(1);
    pill_->setMaximumWidth(iconColumnWidth);

    auto* textColumn = new QVBoxLayout();
    textColumn->setSpacing(5);
    textColumn->addStretch(1);
    textColumn->addWidget(name_);
    textColumn->addWidget(statusLine_);
    textColumn->addStretch(1);

    auto* face = new QHBoxLayout(this);
    face->setContentsMargins(13, 0, 13, 0);
    face->setSpacing(13);
    face->addWidget(iconColumn);
    face->addLayout(textColumn, 1);
    face->addSpacing(6);  // at least this much, with the stack's spacing either side
    face->addWidget(keyPill_, 0, Qt::AlignVCenter);
    face->addWidget(badge_, 0, Qt::AlignVCenter);
}

std::size_t AppLauncherCard::constructed() {
    return cardsConstructed;
}

LauncherSurfaceLook AppLauncherCard::look(LauncherAppStatus::State state, bool hovering) const {
    return appCardLook(state, hovering);
}

void AppLauncherCard::statusChanged(const LauncherAppStatus& status) {
    // The pill needs room under the icon, so the icon shrinks by 4 while the card grows by 10.
    icon_->setSide(status.hasShortcutBadge() ? 44 : 48);
    setFixedHeight(status.hasShortcutBadge() ? badgeHeight : plainHeight);
}

}  // namespace nuvek
