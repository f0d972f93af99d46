#pragma once

#include <QWidget>

#include <functional>

#include "ui/Binding.h"

class QAbstractButton;
class QLabel;

namespace nuvek {

class AppModel;
class IconBadge;
class KeepAwakeSettingsPanel;
class ModelRefresh;

// The "睡眠" sheet of the main window: the session's state and a close button above the
// keep-awake controls, 520 by 420. Closing it ends nothing.
class KeepAwakeSheetView final : public QWidget {
    Q_OBJECT

  public:
    static constexpr int sheetWidth = 520;
    static constexpr int sheetHeight = 420;

    KeepAwakeSheetView(AppModel& model, ModelRefresh& refresh, std::function<void()> dismiss,
                       QWidget* parent = nullptr);

    IconBadge* badge() const { return badge_; }
    QLabel* statusLabel() const { return status_; }
    QAbstractButton* closeButton() const { return close_; }
    KeepAwakeSettingsPanel* panel() const { return panel_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    AppModel& model_;
    Bindings bindings_;
    IconBadge* badge_;
    QLabel* status_;
    QAbstractButton* close_;
    KeepAwakeSettingsPanel* panel_;
};

}  // namespace nuvek
