/*
 * Stacks seven sections in one scrolling column and remembers them from top to bottom. The
 * constructor gives each the same model and refresh source and the content widget as parent. The
 * two typed accessors find their section by its position in that list, so the list and their
 * indexes must change together.
 */
#include "plugins/views/OneClickOptimizePanelView.h"

#include <QVBoxLayout>

#include "plugins/views/DeploymentActionsSection.h"
#include "plugins/views/MouseScrollPluginCard.h"
#include "plugins/views/MouseVolumePluginCard.h"
#include "plugins/views/NetworkSpeedPluginCard.h"
#include "plugins/views/PluginCenterView.h"
#include "plugins/views/SleepPluginCard.h"
#include "plugins/views/WindowsClassicTabPluginCard.h"

namespace nuvek {

OneClickOptimizePanelView::OneClickOptimizePanelView(AppModel& model, ModelRefresh& refresh,
                                                     std::shared_ptr<Alerts> alerts,
                                                     QWidget* parent)
    : QScrollArea(parent), alerts_(std::move(alerts)) {
    setFrameShape(QFrame::NoFrame);
    // The content takes the viewport's width. With the horizontal bar off, a section that cannot
    // shrink to that width is cut off, not scrolled.
    setWidgetResizable(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* content = new QWidget(this);
    content->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 8);
    column->setSpacing(14);
    // The deployment section is given *alerts_ because the parameter alerts was moved from in the
    // initializer list and is empty by now.
    sections_ = {new MouseScrollPluginCard(model, refresh, content),
                 new WindowsClassicTabPluginCard(model, refresh, content),
                 new MouseVolumePluginCard(model, refresh, content),
                 new NetworkSpeedPluginCard(model, refresh, content),
                 new SleepPluginCard(model, refresh, content),
                 new DeploymentActionsSection(model, refresh, *alerts_, content),
                 new PluginCenterView(model, refresh, /*embedded=*/true, content)};
    for (QWidget* section : sections_) column->addWidget(section);
    column->addStretch(1);
    setWidget(content);
}

DeploymentActionsSection* OneClickOptimizePanelView::deploymentSection() const {
    // Index 5 is the sixth entry of sections_. static_cast checks nothing at run time, so a
    // section inserted above must raise this index and the one in pluginList.
    return static_cast<DeploymentActionsSection*>(sections_[5]);
}

PluginCenterView* OneClickOptimizePanelView::pluginList() const {
    return static_cast<PluginCenterView*>(sections_[6]);
}

}  // namespace nuvek
