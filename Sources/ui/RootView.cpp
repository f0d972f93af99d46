#include "ui/RootView.h"

#include <QPainter>
#include <QVBoxLayout>

#include <utility>

#include "settings/views/SettingsSheetView.h"
#include "ui/AppBackdrop.h"
#include "ui/AppTopNavigationView.h"
#include "ui/HostedViews.h"
#include "ui/LowPriorityCall.h"
#include "ui/ModelRefresh.h"
#include "ui/ModuleVocabulary.h"
#include "ui/SheetDialog.h"
#include "ui/ShortcutActionCaptureSheet.h"
#include "ui/ShortcutGridView.h"
#include "ui/Theme.h"

namespace nuvek {

namespace {

// The one-point white rule under the bar.
class Rule final : public QWidget {
  public:
    explicit Rule(QWidget* parent) : QWidget(parent) { setFixedHeight(1); }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), Theme::white(0.78));
    }
};

}  // namespace

RootView::RootView(AppModel& model, QWidget* parent)
    : QWidget(parent),
      model_(model),
      refresh_(new ModelRefresh(model.objectWillChange, this)),
      lastSleepPanelRequestID_(model.sleepPanelRequestID) {
    setMinimumSize(1040, 640);
    // The backdrop covers every pixel: the window need not fill its background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    navigation_ = new AppTopNavigationView(
        model, *refresh_, [this] { setKeepAwakePresented(true); }, this);
    column->addWidget(navigation_);
    column->addWidget(new Rule(this));
    grid_ = new ShortcutGridView(model, *refresh_, this);
    column->addWidget(grid_, 1);
    refresh_->watch(this, [this] { refresh(); });
}

RootView::~RootView() {
    // The sheets' contents watch the model through this view's refresh: close them first.
    delete sheet_.data();
}

void RootView::paintEvent(QPaintEvent*) {
    if (std::exchange(updateCheckAfterPaint_, false)) {
        // Behind the frame being painted: the check writes the settings file and starts a
        // request, neither of which anyone waits to see. Posted at the show, it would run first,
        // since the frame itself waits in the queue at the same low priority.
        postLowPriorityCall(*this, [this] { model_.checkForUpdatesIfNeeded(); });
    }
    QPainter painter(this);
    AppBackdrop::paint(painter, QRectF(rect()));
}

void RootView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    for (const std::string_view retired :
         {ModuleNames::scriptPlugins, ModuleNames::oneClickDeploy, ModuleNames::scrollFeel}) {
        if (model_.selectedModuleName.get() == retired) {
            model_.selectedModuleName = std::string(ModuleNames::pluginCenter);
        }
    }
    updateCheckAfterPaint_ = true;
    model_.showReleaseNoteIfNeeded();
}

void RootView::setKeepAwakePresented(bool presented) {
    if (presented == keepAwakePresented_) return;
    keepAwakePresented_ = presented;
    updateSheets();
}

void RootView::refresh() {
    if (model_.sleepPanelRequestID.get() != lastSleepPanelRequestID_) {
        lastSleepPanelRequestID_ = model_.sleepPanelRequestID;
        keepAwakePresented_ = true;
    }
    updateSheets();
}

RootView::Sheet RootView::presentedSheet() const {
    return sheet_ ? sheetKind_ : Sheet::none;
}

bool RootView::wants(Sheet sheet) const {
    switch (sheet) {
        case Sheet::capture:
            return model_.isCapturingShortcutAction();
        case Sheet::keepAwake:
            return keepAwakePresented_;
        case Sheet::releaseNote:
            return model_.isReleaseNotePresented;
        case Sheet::settings:
            return model_.isSettingsPresented;
        case Sheet::none:
            return false;
    }
    return false;
}

void RootView::updateSheets() {
    // One sheet at a time: the one on screen stays until its state ends; then the first of the
    // others that is wanted follows.
    if (sheet_) {
        if (wants(sheetKind_)) return;
        sheet_->closeQuietly();
        sheet_->deleteLater();
        sheet_ = nullptr;
    }
    sheetKind_ = Sheet::none;
    for (const Sheet sheet :
         {Sheet::capture, Sheet::keepAwake, Sheet::releaseNote, Sheet::settings}) {
        if (wants(sheet)) {
            present(sheet);
            if (sheet_) return;
        }
    }
}

void RootView::present(Sheet sheet) {
    const auto close = [this, sheet] { dismissed(sheet); };
    QWidget* content = nullptr;
    switch (sheet) {
        case Sheet::capture:
            content = new ShortcutActionCaptureSheet(model_, *refresh_);
            break;
        case Sheet::keepAwake:
            content = HostedViews::keepAwakeSheet(model_, *refresh_, close, nullptr);
            break;
        case Sheet::releaseNote:
            content = HostedViews::releaseAnnouncementSheet(model_, *refresh_, close, nullptr);
            break;
        case Sheet::settings:
            content = new SettingsSheetView(model_, *refresh_, close);
            break;
        case Sheet::none:
            break;
    }
    // A sheet whose part of the program is not there yet stays closed.
    if (!content) return;
    sheet_ = new SheetDialog(content, close, this);
    sheetKind_ = sheet;
    sheet_->open();
}

void RootView::dismissed(Sheet sheet) {
    // Closed from its own content or by the user: write the state back.
    switch (sheet) {
        case Sheet::capture:
            if (model_.isCapturingShortcutAction()) model_.cancelShortcutActionCapture();
            break;
        case Sheet::keepAwake:
            keepAwakePresented_ = false;
            break;
        case Sheet::releaseNote:
            model_.markReleaseNoteSeen();
            break;
        case Sheet::settings:
            model_.isSettingsPresented = false;
            break;
        case Sheet::none:
            break;
    }
    if (sheet_ && sheetKind_ == sheet) {
        sheet_->closeQuietly();
        sheet_->deleteLater();
        sheet_ = nullptr;
        sheetKind_ = Sheet::none;
    }
    updateSheets();
}

}  // namespace nuvek
