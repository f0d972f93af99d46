#pragma once

#include <QWidget>

#include "AppModel.h"
#include "ui/Binding.h"

namespace nuvek {

class ModelRefresh;
class ToolbarIconButton;

// The phrase table's head: the column titles "启用", "缩写", "输出内容" and the add and delete
// buttons (delete needs a selected phrase).
class PhraseTableHeader final : public QWidget {
    Q_OBJECT

  public:
    static constexpr int height = 40;
    static constexpr int enabledColumnWidth = 48;
    static constexpr int triggerColumnWidth = 140;

    PhraseTableHeader(AppModel& model, ModelRefresh& refresh, QWidget* parent = nullptr);

    ToolbarIconButton* addButton() const { return add_; }
    ToolbarIconButton* deleteButton() const { return delete_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    AppModel& model_;
    Bindings bindings_;
    ToolbarIconButton* add_;
    ToolbarIconButton* delete_;
};

}  // namespace nuvek
