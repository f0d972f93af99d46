/*
 * Builds a card whose switch turns the network-speed item on or off and whose three check boxes
 * choose the extra metrics. Each control has two halves: a binding that reads a model field and
 * shows it, and a callback that passes the user's change to the model's setter. The bindings are
 * all registered before startBindings, the constructor's last step.
 */
#include "plugins/views/NetworkSpeedPluginCard.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "AppModel.h"
#include "plugins/views/NetworkMetricOptionToggle.h"
#include "ui/TextLabel.h"
#include "ui/Theme.h"

namespace nuvek {

namespace {

BuiltInPluginCard::Header networkSpeedHeader() {
    return {QStringLiteral("arrow.up.arrow.down.circle.fill"),
            Theme::indigo(),
            QStringLiteral("网速显示"),
            QStringLiteral("开启后在菜单栏用紧凑双行显示：红色上箭头代表上传，蓝色下箭头代表下载；R"
                           "AM、CPU、GPU 可按需勾选。"),
            true,
            {{{QStringLiteral("紧凑双行"), Theme::indigo()},
              {QStringLiteral("红箭头上传"), Theme::ruby()},
              {QStringLiteral("蓝箭头下载"), Theme::accent()},
              {QStringLiteral("指标可选"), Theme::teal()}}}};
}

}  // namespace

NetworkSpeedPluginCard::NetworkSpeedPluginCard(AppModel& model, ModelRefresh& refresh,
                                               QWidget* parent)
    : BuiltInPluginCard(model, refresh, networkSpeedHeader(), parent) {
    auto* section = new QVBoxLayout;
    section->setContentsMargins(0, 2, 0, 0);
    section->setSpacing(10);
    section->addWidget(makeTextLabel(QStringLiteral("显示选项"), Theme::font(12, QFont::DemiBold),
                                     Theme::opacity(Theme::ink(), 0.72), this));
    auto* row = new QHBoxLayout;
    row->setSpacing(18);
    // One metric: its title, the model field to read and the setter to call. Member pointers let
    // one loop wire all three alike.
    struct Option {
        const char* title;
        Published<bool> AppModel::*field;
        void (AppModel::*write)(bool);
    };
    // The row order becomes the order of options(). The loop runs over options_, so the table
    // needs a row for each of its places.
    const Option table[] = {
        {"内存占用", &AppModel::networkSpeedShowMemory, &AppModel::setNetworkSpeedShowMemory},
        {"CPU 占用", &AppModel::networkSpeedShowCPU, &AppModel::setNetworkSpeedShowCPU},
        {"GPU 占用", &AppModel::networkSpeedShowGPU, &AppModel::setNetworkSpeedShowGPU},
    };
    for (std::size_t i = 0; i < options_.size(); ++i) {
        // The table ends with the constructor, so the lambdas below capture the pointers they need
        // by value.
        const Option option = table[i];
        auto* toggle = new NetworkMetricOptionToggle(
            QString::fromUtf8(option.title),
            [this, write = option.write](bool on) { (model_.*write)(on); }, this);
        row->addWidget(toggle);
        // The field pointer first picks the member of this card's model, then the star reads its
        // current value.
        bindings_.bind([this, field = option.field] { return *(model_.*field); },
                       [toggle](bool on) { toggle->setOn(on); });
        options_[i] = toggle;
    }
    row->addStretch(1);
    section->addLayout(row);
    rows()->addLayout(section);

    bindSwitch([this] { return *model_.networkSpeedPluginEnabled; },
               [this](bool on) { model_.setNetworkSpeedPluginEnabled(on); });
    // This pill reads the same flag as the switch, so the two agree; the second pill is constant.
    bindPill(0, [this] {
        return *model_.networkSpeedPluginEnabled
                   ? std::pair(QStringLiteral("状态栏显示"), Theme::teal())
                   : std::pair(QStringLiteral("默认隐藏"), Theme::muted());
    });
    bindPill(1, [] { return std::pair(QStringLiteral("启动器不变"), Theme::accent()); });
    startBindings();
}

}  // namespace nuvek
