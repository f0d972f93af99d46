/*
 * Joins a recorder row and a clear button for the sleep shortcut. Clicks and recorded keys go to
 * the model, and refresh() copies the model's state back into both widgets.
 */
#include "settings/views/SettingsSleepHotkeyRow.h"

#include <QHBoxLayout>

#include "AppModel.h"
#include "settings/views/SettingsHotkeyRecorderRow.h"
#include "ui/Binding.h"
#include "ui/KeyEventTranslation.h"
#include "ui/ModelRefresh.h"
#include "ui/Theme.h"
#include "ui/controls/GlassButton.h"

namespace nuvek {

SettingsSleepHotkeyRow::SettingsSleepHotkeyRow(AppModel& model, ModelRefresh& refresh,
                                               QWidget* parent)
    : QWidget(parent), model_(model) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    recorder_ = new SettingsHotkeyRecorderRow(
        "睡眠面板", "按下后打开睡眠管理面板，不会直接开启睡眠。",
        [this](const QKeyEvent& event) { model_.applyRecorded(keyDownEvent(event)); },
        [this] { model_.startSleepHotkeyRecording(); }, this);
    row->addWidget(recorder_, 1);
    clear_ = new GlassButton("清除", "xmark", Theme::ruby(), false, this);
    connect(clear_, &QAbstractButton::clicked, this, [this] { model_.clearSleepHotkey(); });
    row->addWidget(clear_, 0, Qt::AlignVCenter);
    // The constructor's parameter hides the member function of the same name, so this-> is
    // required here and in the lambda. This first call fills the row before any notification
    // arrives.
    this->refresh();
    refresh.watch(this, [this] { this->refresh(); });
}

void SettingsSleepHotkeyRow::refresh() {
    recorder_->setState(QString::fromStdString(model_.sleepHotkeySummary()),
                        model_.isRecordingSleepHotkey());
    // With no shortcut set there is nothing to clear, so the button is hidden.
    updateVisible(clear_, model_.sleepHotkeyConfigured());
}

}  // namespace nuvek
