/*
 * Hosts the launcher content and passes its requests to the host's callbacks. The content shares
 * the window's ModelRefresh, which is therefore made first. Closing the window hides it without
 * calling onClose.
 */
#include "app/LauncherPanelWindow.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <utility>

#include "AppModel.h"
#include "launcher/views/LauncherOverlayView.h"
#include "ui/ModelRefresh.h"

namespace nuvek {

LauncherPanelWindow::LauncherPanelWindow(AppModel& model, Callbacks callbacks, QWidget* parent)
    : QWidget(parent, Qt::Window),
      callbacks_(std::move(callbacks)),
      refresh_(new ModelRefresh(model.objectWillChange, this)) {
    setWindowTitle(QStringLiteral("云杉启动器"));
    setMinimumSize(width, height);
    resize(width, height);
    // The content calls through the window's callbacks, so the host may set them once.
    content_ = new LauncherOverlayView(
        model, *refresh_,
        [this] {
            // An empty std::function throws when called, so both callbacks are tested at each use.
            if (callbacks_.onClose) callbacks_.onClose();
        },
        [this](const LauncherApp& app) {
            if (callbacks_.onOpen) callbacks_.onOpen(app);
        },
        this);
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Centring keeps the content from being stretched when the window grows past its minimum.
    layout->addWidget(content_, 0, 0, Qt::AlignCenter);
}

LauncherPanelWindow::~LauncherPanelWindow() = default;

void LauncherPanelWindow::closeEvent(QCloseEvent* event) {
    event->ignore();
    hide();
}

}  // namespace nuvek
