#pragma once

#include <QWidget>

#include "AppModel.h"
#include "ui/Binding.h"

namespace nuvek {

class GlassButton;
class KeyCaptureView;
class ModelRefresh;

// The sheet in which the user presses the key combination a send-shortcut rule will emit. It
// shows the combination captured so far and hands every key-down of its capture area to the
// model; "取消" (Escape) and "确定" (Return) end the capture through the model.
class ShortcutActionCaptureSheet final : public QWidget {
    Q_OBJECT

  public:
    ShortcutActionCaptureSheet(AppModel& model, ModelRefresh& refresh, QWidget* parent = nullptr);

    // The capture area's text and colour as shown.
    QString shownText() const;
    QColor shownColor() const;
    GlassButton* cancelButton() const { return cancel_; }
    GlassButton* confirmButton() const { return confirm_; }
    KeyCaptureView* captureView() const { return capture_; }

    QSize sizeHint() const override { return {520, 250}; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    class CaptureArea;
    void refresh();
    void keyDown(const QKeyEvent& event);

    AppModel& model_;
    Bindings bindings_;
    CaptureArea* area_;
    KeyCaptureView* capture_;
    GlassButton* cancel_;
    GlassButton* confirm_;
};

}  // namespace nuvek
