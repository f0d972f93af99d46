#pragma once

#include <QString>
#include <QWidget>

#include <functional>

#include "ui/KeyCaptureView.h"
#include "ui/SoftShadow.h"

class QKeyEvent;

namespace nuvek {

// The key-combination cell: shows the combination, or "按下组合键" while its owner records one;
// a click runs `action`, key-downs go to `onKeyDown` through the key capture behind it. It knows
// nothing of rules or recording: the owner says what is shown and whether it is active.
class HotkeyCell final : public QWidget {
    Q_OBJECT

  public:
    explicit HotkeyCell(QWidget* parent = nullptr);

    void setOnKeyDown(std::function<void(const QKeyEvent&)> onKeyDown);
    void setAction(std::function<void()> action) { action_ = std::move(action); }
    // An update from the owner.
    void setState(const QString& text, bool active);

    QString text() const { return text_; }
    bool isActive() const { return active_; }
    // What the cell shows now.
    QString shownText() const;
    KeyCaptureView* captureView() const { return capture_; }

    QSize sizeHint() const override { return {300, 32}; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    QRectF cellRect() const;

    QString text_;
    bool active_ = false;
    bool pressed_ = false;
    std::function<void()> action_;
    KeyCaptureView* capture_;
    SoftShadow shadow_;
};

}  // namespace nuvek
