#pragma once

#include <QWidget>

#include <vector>

#include "ui/Binding.h"

class QLabel;

namespace nuvek {

class AppModel;
class GlassButton;
class LabeledSwitch;
class ModelRefresh;
class SettingsStatusRow;
class Stepper;

// The keep-awake controls: the session's state with its end button, one button per duration,
// the custom-hours stepper with its start button, and the display switch. Every control calls a
// model operation; everything shown is the model's.
class KeepAwakeSettingsPanel final : public QWidget {
    Q_OBJECT

  public:
    KeepAwakeSettingsPanel(AppModel& model, ModelRefresh& refresh, QWidget* parent = nullptr);

    SettingsStatusRow* sessionRow() const { return session_; }
    GlassButton* endButton() const { return end_; }
    const std::vector<GlassButton*>& durationButtons() const { return durations_; }
    Stepper* hoursStepper() const { return stepper_; }
    QLabel* hoursLabel() const { return hours_; }
    GlassButton* customButton() const { return custom_; }
    LabeledSwitch* displaySwitch() const { return display_; }

  private:
    AppModel& model_;
    Bindings bindings_;
    SettingsStatusRow* session_;
    GlassButton* end_;
    std::vector<GlassButton*> durations_;
    Stepper* stepper_;
    QLabel* hours_;
    GlassButton* custom_;
    LabeledSwitch* display_;
};

}  // namespace nuvek
