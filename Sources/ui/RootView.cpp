#include "ui/RootView.h"

#include "ui/ModelRefresh.h"

namespace nuvek {

RootView::RootView(AppModel& model, QWidget* parent)
    : QWidget(parent), model_(model), refresh_(new ModelRefresh(model.objectWillChange, this)) {
    setMinimumSize(980, 640);
}

RootView::~RootView() = default;

}  // namespace nuvek
