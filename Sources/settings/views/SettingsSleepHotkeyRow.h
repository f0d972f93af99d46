#pragma once

#include <QWidget>

namespace nuvek {

class AppModel;
class GlassButton;
class ModelRefresh;
class SettingsHotkeyRecorderRow;

// The sleep-panel shortcut: a recorder row reading the model itself, and a "清除" button while
// the shortcut is set. It follows the model on every refresh.
class SettingsSleepHotkeyRow final : public QWidget {
    Q_OBJECT

  public:
    SettingsSleepHotkeyRow(AppModel& model, ModelRefresh& refresh, QWidget* parent = nullptr);

    SettingsHotkeyRecorderRow* recorder() const { return recorder_; }
    GlassButton* clearButton() const { return clear_; }

  private:
    void refresh();

    AppModel& model_;
    SettingsHotkeyRecorderRow* recorder_;
    GlassButton* clear_;
};

}  // namespace nuvek
