/*
 * Arranges the child widgets inherited from LauncherAppButton into one fixed-height row and
 * supplies the row's surface look through the look() override. The base constructor runs first, so
 * the members it provides can be placed in the layouts here.
 */
#include "launcher/views/LauncherResultRow.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "launcher/views/AppLauncherIcon.h"
#include "launcher/views/LauncherKeyPill.h"
#include "launcher/views/LauncherLineLabel.h"
#include "launcher/views/LauncherRecordingBadge.h"
#include "launcher/views/LauncherShortcutPill.h"

namespace nuvek {

namespace {

// Never decremented, so it counts constructions and not the rows currently alive.
std::size_t rowsConstructed = 0;

}  // namespace

LauncherResultRow::LauncherResultRow(AppModel& model,
                                     std::function<void(const LauncherApp&)> action,
                                     QWidget* parent)
    : LauncherAppButton(model, 40, 15, 13, 130, false, std::move(action), parent) {
    ++rowsConstructed;
    setFixedHeight(rowHeight);

    auto* textColumn = new QVBoxLayout();
    textColumn->setSpacing(4);
    // Equal stretches above and below keep the name and status line together at the vertical
    // centre.
    textColumn->addStretch(1);
    textColumn->addWidget(name_);
    textColumn->addWidget(statusLine_);
    textColumn->addStretch(1);

    auto* face = new QHBoxLayout(this);
    face->setContentsMargins(12, 0, 12, 0);
    face->setSpacing(13);
    face->addWidget(icon_, 0, Qt::AlignVCenter);
    // The stretch factor of 1 gives the text column the spare width, which pushes the accessory to
    // the right edge.
    face->addLayout(textColumn, 1);
    face->addSpacing(8);  // at least this much, with the stack's spacing either side
    // The accessory's own pieces sit closer together than the row's.
    auto* accessory = new QHBoxLayout();
    accessory->setSpacing(8);
    accessory->addWidget(pill_, 0, Qt::AlignVCenter);
    accessory->addWidget(badge_, 0, Qt::AlignVCenter);
    accessory->addWidget(keyPill_, 0, Qt::AlignVCenter);
    face->addLayout(accessory);
}

std::size_t LauncherResultRow::constructed() {
    return rowsConstructed;
}

LauncherSurfaceLook LauncherResultRow::look(LauncherAppStatus::State state, bool hovering) const {
    return resultRowLook(state, hovering);
}

}  // namespace nuvek
