/*
 * Builds the header card once and then keeps it in step with the model through bindings. Clicks go
 * out as calls on the model; changes come back when ModelRefresh calls refresh(), which updates
 * the bindings and does nothing else. A part of the header that has to follow the model therefore
 * needs a binding, while what depends on the module alone is set in the constructor. The static
 * functions derive the texts from the model and hold no state.
 */
#include "ui/GridHeaderView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "ui/ModelRefresh.h"
#include "ui/ModuleVocabulary.h"
#include "ui/QtText.h"
#include "ui/ShortcutTableText.h"
#include "ui/TextLabel.h"
#include "ui/Theme.h"
#include "ui/TileBackground.h"
#include "ui/controls/CapsuleLabel.h"
#include "ui/controls/HeaderToolIconButton.h"

namespace nuvek {

namespace {

// The two modules whose entries the model counts itself, instead of their being found among its
// shortcut items; the header disables both add and delete for them.
bool isCatalogueModule(const std::string& module) {
    return module == ModuleNames::pluginCenter || module == ModuleNames::launcher;
}

}  // namespace

// The parameter has been moved from by the time the body runs, so the body and its lambdas read
// module_. The model is kept by reference and must outlive the view.
GridHeaderView::GridHeaderView(AppModel& model, ModelRefresh& refresh, std::string module,
                               QWidget* parent)
    : PremiumPanel(17, 13, 7, parent), model_(model), module_(std::move(module)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 13, 16, 13);
    row->setSpacing(14);

    auto* text = new QVBoxLayout();
    text->setSpacing(8);
    title_ = makeTextLabel(qt(moduleTitle(module_)), Theme::font(18, QFont::DemiBold), Theme::ink(),
                           this);
    text->addWidget(title_);
    auto* line = new QHBoxLayout();
    line->setSpacing(8);
    subtitle_ = makeTextLabel(QString(), Theme::font(11, QFont::Medium),
                              Theme::opacity(Theme::muted(), 0.86), this);
    chip_ = new HeaderWarningChip(QString(), this);
    line->addWidget(subtitle_, 0, Qt::AlignVCenter);
    line->addWidget(chip_, 0, Qt::AlignVCenter);
    line->addStretch(1);
    text->addLayout(line);
    row->addLayout(text);
    row->addStretch(1);

    // The buttons' tile: faint white with a white outline.
    auto* group = new TileBackground(12, {Theme::white(0.24)}, Theme::white(0.46), this);
    auto* buttons = new QHBoxLayout(group);
    buttons->setContentsMargins(3, 3, 3, 3);
    buttons->setSpacing(6);
    // Appends each button to the tile's row, so the order of the calls below is the order on
    // screen.
    const auto make = [&](const char* symbol, const char* title, const QColor& tint,
                          bool destructive) {
        auto* button = new HeaderToolIconButton(QString::fromUtf8(symbol), QString::fromUtf8(title),
                                                tint, destructive, group);
        buttons->addWidget(button);
        return button;
    };
    add_ = make("plus", "新增", Theme::accent(), false);
    delete_ = make("trash", "删除", Theme::ruby(), true);
    pause_ = make("pause.fill", "暂停后台快捷键", Theme::teal(), false);
    accessibility_ = make("figure.stand", "辅助功能", Theme::indigo(), false);
    reload_ = make("arrow.clockwise", "重新检测", Theme::muted(), false);
    settings_ = make("gearshape.fill", "设置", Theme::accent(), false);
    row->addWidget(group, 0, Qt::AlignVCenter);

    connect(add_, &QAbstractButton::clicked, this, [this] { model_.addShortcut(module_); });
    connect(delete_, &QAbstractButton::clicked, this, [this] { model_.deleteSelected(); });
    connect(pause_, &QAbstractButton::clicked, this, [this] { model_.togglePaused(); });
    connect(accessibility_, &QAbstractButton::clicked, this,
            [this] { model_.openAccessibilitySettings(); });
    connect(reload_, &QAbstractButton::clicked, this, [this] { model_.reloadHotkeys(); });
    connect(settings_, &QAbstractButton::clicked, this, [this] { model_.showSettings(); });

    // Set once, with no binding: the module stays the same for the view's lifetime.
    add_->setEnabled(!isCatalogueModule(module_));
    bindings_.text(subtitle_, [this] { return qt(subtitle(model_, module_)); });
    bindings_.bind([this] { return warning(model_); },
                   [this](const std::optional<std::string>& warningText) {
                       chip_->setText(warningText ? qt(*warningText) : QString());
                       updateVisible(chip_, warningText.has_value());
                   });
    // deleteSelected() is not told the module, so the button has to stay disabled on the catalogue
    // pages even while the model has a selected item.
    bindings_.enabled(delete_, [this] {
        return !isCatalogueModule(module_) && model_.selectedItem().has_value();
    });
    // Symbol and title show what the next click does, not the present state: while paused the
    // button offers play.
    bindings_.bind([this] { return model_.isPaused.get(); },
                   [this](bool paused) {
                       pause_->setSystemImage(paused ? QStringLiteral("play.fill")
                                                     : QStringLiteral("pause.fill"));
                       pause_->setTitle(paused ? QStringLiteral("启用后台快捷键")
                                               : QStringLiteral("暂停后台快捷键"));
                       pause_->setTint(paused ? Theme::amber() : Theme::teal());
                   });
    // Comes after the bindings are registered, so that the subtitle and chip, created empty above,
    // are filled without waiting for the first refresh.
    bindings_.update();
    refresh.watch(this, [this] { this->refresh(); });
}

void GridHeaderView::refresh() {
    bindings_.update();
}

std::size_t GridHeaderView::entryCount(const AppModel& model, const std::string& module) {
    if (module == ModuleNames::pluginCenter) return model.pluginCenterItemCount();
    if (module == ModuleNames::launcher) return model.launcherMatchCount();
    std::size_t count = 0;
    for (const ShortcutItem& item : model.items.get()) {
        if (shortcutModule(item) == module) ++count;
    }
    return count;
}

// While running, with 3 entries and no advanced authorisation, this gives "运行 · 3 项 · 权限基础".
std::string GridHeaderView::subtitle(const AppModel& model, const std::string& module) {
    return std::string(model.isPaused ? "暂停" : "运行") + " · " +
           std::to_string(entryCount(model, module)) + " 项 · " +
           (model.advancedListeningAuthorized ? "权限完整" : "权限基础");
}

// The chip shows one text, so the first match wins: being paused hides a missing authorisation,
// and that in turn hides hotkey failures. With nothing to report the result is nullopt, which
// hides the chip.
std::optional<std::string> GridHeaderView::warning(const AppModel& model) {
    if (model.isPaused) return "已暂停";
    if (!model.advancedListeningAuthorized) return "待授权";
    if (!model.hotkeyFailures->empty()) return "有冲突";
    return std::nullopt;
}

}  // namespace nuvek
