/*
 * Builds the panel from top to bottom in the constructor and then keeps it in step with the model.
 * User actions go to the model, while two bindings carry its running flags back to the rows and
 * the import card, once at the end of construction and again through the refresh watch. An import
 * takes a detour through confirmImport, which holds a modal alert and must cope with the section
 * being destroyed meanwhile.
 */
#include "plugins/views/DeploymentActionsSection.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include "AppModel.h"
#include "platform/Alerts.h"
#include "plugins/views/CompactOptimizationItemRow.h"
#include "plugins/views/KemoConfigImportCard.h"
#include "status/views/AdaptiveGridLayout.h"
#include "ui/ModelRefresh.h"
#include "ui/TextLabel.h"
#include "ui/Theme.h"
#include "ui/TileBackground.h"
#include "ui/controls/CapsuleLabel.h"
#include "ui/controls/ToolbarIconButton.h"

namespace nuvek {

namespace {

AlertRequest importConfirmation() {
    AlertRequest request;
    request.style = AlertStyle::warning;
    request.messageText = "覆盖当前配置？";
    request.informativeText =
        "将会覆盖当前的配置。系统会先备份你现在的快捷键、短语和插件设置；导入失败"
        "会尽量回滚到备份。"
        "第三方工具配置（例如 "
        "Karabiner）只会替换云杉规则，不会清空你的其它规则。";
    // The order matters: confirmImport takes answer 0, the first button, as consent, and the
    // destructive marking below also applies to the first.
    request.buttons = {"备份并覆盖", "取消"};
    request.firstButtonDestructive = true;
    return request;
}

}  // namespace

DeploymentActionsSection::DeploymentActionsSection(AppModel& model, ModelRefresh& refresh,
                                                   Alerts& alerts, QWidget* parent)
    : PremiumPanel(19, 14, 8, parent), model_(model), alerts_(alerts) {
    // Maximum makes the size hint the upper limit, so spare height in the page does not stretch
    // the panel.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);

    // 1. The header.
    auto* header = new QHBoxLayout;
    header->setSpacing(10);
    title_ = makeTextLabel(QStringLiteral("装机插件"), Theme::font(16, QFont::DemiBold),
                           Theme::ink(), this);
    header->addWidget(title_);
    // The pill's number and the rows are both taken from this list once, here; the bindings below
    // update the state of the rows but not their number.
    const auto& batches = model_.optimizationItems();
    count_ = new StatusPill(QString::number(batches.size()) + QStringLiteral(" 项"), Theme::amber(),
                            this);
    header->addWidget(count_);
    header->addStretch(1);
    auto* folderTile = new TileBackground(14, {Theme::white(0.45)}, Theme::clear(), this);
    auto* folderRow = new QHBoxLayout(folderTile);
    folderRow->setContentsMargins(4, 4, 4, 4);
    folderRow->setSpacing(8);
    folder_ = new ToolbarIconButton(QStringLiteral("folder"), QStringLiteral("打开目录"),
                                    Theme::muted(), folderTile);
    folderRow->addWidget(folder_);
    header->addWidget(folderTile);
    connect(folder_, &QAbstractButton::clicked, this, [this] { model_.openOptimizationFolder(); });
    column->addLayout(header);

    // 2. The recommended configuration.
    import_ = new KemoConfigImportCard(
        *model_.isImportingKemoConfig, [this] { confirmImport(); }, this);
    column->addWidget(import_);

    // 3. The batches.
    auto* gridTile = new TileBackground(18, {Theme::white(0.3)}, Theme::white(0.65), this);
    auto* inset = new QVBoxLayout(gridTile);
    inset->setContentsMargins(12, 12, 12, 12);
    auto* rowsHolder = new QWidget(gridTile);
    auto* grid = new AdaptiveGridLayout(
        {.minimum = 250, .maximum = 360, .spacing = 10, .rowSpacing = 10, .centred = true},
        rowsHolder);
    inset->addWidget(rowsHolder);
    for (const OptimizationBatchItem& batch : batches) {
        // The click handler captures its own copy of the batch, so it does not depend on the
        // list's element staying in place.
        auto* row = new CompactOptimizationItemRow(
            batch, *model_.isRunningOptimization,
            [this, batch] { model_.runOptimizationItem(batch); }, rowsHolder);
        grid->addWidget(row);
        // These pointers do not own the rows; rowsHolder is their parent and deletes them.
        rows_.push_back(row);
    }
    column->addWidget(gridTile);

    // One flag covers all batches, so starting any of them disables the whole set, not just the
    // clicked row.
    bindings_.bind([this] { return *model_.isRunningOptimization; },
                   [this](bool running) {
                       for (auto* row : rows_) row->setRunning(running);
                   });
    bindings_.bind([this] { return *model_.isImportingKemoConfig; },
                   [this](bool importing) { import_->setImporting(importing); });
    // Both bindings are registered by now, so this first update covers them before the watch takes
    // over.
    bindings_.update();
    refresh.watch(this, [this] { bindings_.update(); });
}

// The flag turns away a second request while the alert's event loop is still delivering events, so
// two confirmations cannot stack up.
void DeploymentActionsSection::confirmImport() {
    if (confirming_) return;
    confirming_ = true;
    // The alert runs its own event loop, during which the page may be closed.
    const QPointer<DeploymentActionsSection> self(this);
    // Taken before the alert opens because model_ cannot be read once the section is gone. The
    // model itself must outlive the alert.
    AppModel& model = model_;
    const std::size_t answer = alerts_.runModal(importConfirmation());
    // Only this write touches the section, so only it needs the guard. An import confirmed after
    // the page closed still goes ahead through the local reference.
    if (self) confirming_ = false;
    if (answer == 0) model.importKemoConfigAfterUserConfirmation();
}

}  // namespace nuvek
