#pragma once

#include <QPointer>
#include <QWidget>

#include "AppModel.h"
#include "ui/SheetDialog.h"

namespace nuvek {

class AppTopNavigationView;
class ModelRefresh;
class ShortcutGridView;

// The main window's content: the navigation bar, a one-point rule and the selected module's
// area on the window backdrop, never laid out smaller than 1040 x 640. It owns the window's four
// sheets (send-shortcut capture, keep-awake, release announcement, settings), turns every
// sleep-panel request of the model into the keep-awake sheet and, each time it comes on screen,
// moves retired module keys to "插件中心", starts the automatic update check and offers the release
// note.
class RootView : public QWidget {
    Q_OBJECT

  public:
    explicit RootView(AppModel& model, QWidget* parent = nullptr);
    ~RootView() override;

    ModelRefresh& modelRefresh() { return *refresh_; }
    AppTopNavigationView* navigation() const { return navigation_; }
    ShortcutGridView* grid() const { return grid_; }

    // The keep-awake sheet's flag: set by the bar's moon button and by every sleep-panel request,
    // cleared when the sheet closes.
    bool isKeepAwakePresented() const { return keepAwakePresented_; }
    void setKeepAwakePresented(bool presented);

    enum class Sheet { none, capture, keepAwake, releaseNote, settings };
    // The sheet on screen now.
    Sheet presentedSheet() const;
    SheetDialog* sheetDialog() const { return sheet_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void refresh();
    void updateSheets();
    bool wants(Sheet sheet) const;
    void present(Sheet sheet);
    void dismissed(Sheet sheet);

    AppModel& model_;
    ModelRefresh* refresh_;
    AppTopNavigationView* navigation_;
    ShortcutGridView* grid_;
    bool keepAwakePresented_ = false;
    // Shown and not painted since: the automatic update check waits for the frame.
    bool updateCheckAfterPaint_ = false;
    int lastSleepPanelRequestID_;
    QPointer<SheetDialog> sheet_;
    Sheet sheetKind_ = Sheet::none;
};

}  // namespace nuvek
