#pragma once

#include <QWidget>

#include "ui/ModelHeaders.h"

namespace nuvek {

class ModelRefresh;

// The main window's content: navigation on top, the selected module below.
class RootView : public QWidget {
    Q_OBJECT

  public:
    explicit RootView(AppModel& model, QWidget* parent = nullptr);
    ~RootView() override;

    ModelRefresh& modelRefresh() { return *refresh_; }

  private:
    AppModel& model_;
    ModelRefresh* refresh_;
};

}  // namespace nuvek
