/*
 * Builds the main window's top bar once and then keeps it in step with the model through bindings.
 * Clicks go outward, to the model or to the keep-awake callback, and the click handlers set
 * nothing on the widgets; tint, title, busy state and selected module change when the bindings
 * next run. The constructor runs them once itself, and later runs come through the ModelRefresh
 * watch.
 */
#include "ui/AppTopNavigationView.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "ui/ContinuousShape.h"
#include "ui/ModelRefresh.h"
#include "ui/ModuleVocabulary.h"
#include "ui/QtText.h"
#include "ui/ShadowCaster.h"
#include "ui/TextLabel.h"
#include "ui/Theme.h"
#include "ui/TileBackground.h"
#include "ui/TopModuleButton.h"
#include "ui/controls/HeaderUpdateButton.h"
#include "ui/controls/ToolbarIconButton.h"

namespace nuvek {

namespace {

// The brand image: 28 x 28, rounded by 7, with a small shadow.
class BrandImage final : public QWidget, public ShadowCaster {
  public:
    explicit BrandImage(QWidget* parent) : QWidget(parent), ShadowCaster(this) {
        setFixedSize(28, 28);
        setProperty("brandIcon", true);
    }
    // Only describes the shadow, in the widget's own coordinates. paintEvent leaves it out, since
    // a widget's painting is clipped to its rectangle and the shadow reaches beyond it.
    std::optional<ShadowSpec> shadow() const override {
        return ShadowSpec{QRectF(rect()), 7, false, Theme::black(0.055), 4, {0, 2}};
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // The clip has to be set before the pixmap is drawn, as it affects only later drawing.
        painter.setClipPath(continuousRoundedRect(QRectF(rect()), 7));
        painter.drawPixmap(rect(), brandIcon(28, devicePixelRatioF()));
    }
};

}  // namespace

AppTopNavigationView::AppTopNavigationView(AppModel& model, ModelRefresh& refresh,
                                           std::function<void()> onShowKeepAwake, QWidget* parent)
    : QWidget(parent), model_(model), onShowKeepAwake_(std::move(onShowKeepAwake)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 9, 24, 9);
    column->setSpacing(9);

    // Row 1: two layers in one 32-point cell.
    auto* first = new QWidget(this);
    first->setFixedHeight(32);
    auto* layers = new QGridLayout(first);
    layers->setContentsMargins(0, 0, 0, 0);

    auto* layerA = new QWidget(first);
    auto* rowA = new QHBoxLayout(layerA);
    rowA->setContentsMargins(0, 0, 0, 0);
    rowA->setSpacing(12);
    rowA->addWidget(new BrandImage(layerA), 0, Qt::AlignVCenter);
    auto* brand = makeTextLabel(QStringLiteral("云杉 工坊"), Theme::font(13, QFont::Medium),
                                Theme::muted(), layerA);
    rowA->addWidget(brand, 0, Qt::AlignVCenter);
    rowA->addStretch(1);
    keepAwake_ = new ToolbarIconButton(QStringLiteral("moon.zzz.fill"), QStringLiteral("睡眠"),
                                       Theme::muted(), layerA);
    settings_ = new ToolbarIconButton(QStringLiteral("gearshape"), QStringLiteral("设置"),
                                      Theme::muted(), layerA);
    rowA->addWidget(keepAwake_, 0, Qt::AlignVCenter);
    rowA->addWidget(settings_, 0, Qt::AlignVCenter);
    layers->addWidget(layerA, 0, 0);

    auto* layerB = new QWidget(first);
    auto* rowB = new QHBoxLayout(layerB);
    rowB->setContentsMargins(0, 0, 0, 0);
    rowB->setSpacing(8);
    update_ = new HeaderUpdateButton(false, layerB);
    title_ = makeTextLabel(QString(), Theme::font(15, QFont::DemiBold), Theme::ink(), layerB);
    rowB->addWidget(update_, 0, Qt::AlignVCenter);
    rowB->addWidget(title_, 0, Qt::AlignVCenter);
    // Shares cell (0, 0) with the first layer, so the title is centred on the whole row however
    // wide the brand and the buttons are. The alignment keeps this layer at its hinted size;
    // stretched over the cell, it would lie on top of the buttons and take their clicks.
    layers->addWidget(layerB, 0, 0, Qt::AlignCenter);
    column->addWidget(first);

    // Row 2: the module strip.
    // The strip's tile: white at 0.35 over a thin frosted layer, a hairline border.
    auto* strip = new TileBackground(12, {Theme::white(0.35), Theme::rgb(0.97, 0.975, 0.98, 0.45)},
                                     Theme::hairline(), this);
    auto* stripRow = new QHBoxLayout(strip);
    stripRow->setContentsMargins(3, 3, 3, 3);
    stripRow->setSpacing(6);
    // modules_ has five places, so the navigation list must not hold more. Each button is stored
    // at its key's index, which the selection binding below relies on.
    for (std::size_t i = 0; i < ModuleNames::navigation.size(); ++i) {
        const std::string key(ModuleNames::navigation[i]);
        auto* button = new TopModuleButton(qt(moduleTitle(key)), qt(moduleIcon(key)), false, strip);
        // The closure owns a copy of the key, as the loop's variable is gone by the time of a
        // click.
        connect(button, &QAbstractButton::clicked, this,
                [this, key] { model_.selectedModuleName = key; });
        stripRow->addWidget(button, 1);
        modules_[i] = button;
    }
    column->addWidget(strip);

    connect(keepAwake_, &QAbstractButton::clicked, this, [this] {
        // An empty std::function throws when called, so a bar made without a callback ignores the
        // click.
        if (onShowKeepAwake_) onShowKeepAwake_();
    });
    connect(settings_, &QAbstractButton::clicked, this, [this] { model_.showSettings(); });
    connect(update_, &QAbstractButton::clicked, this, [this] { model_.runPrimaryUpdateAction(); });

    bindings_.bind([this] { return model_.keepAwakeEnabled.get(); },
                   [this](bool on) { keepAwake_->setTint(on ? Theme::teal() : Theme::muted()); });
    // The arrow reaches the optional held by the model's property; the button shows only while
    // that optional has a value.
    bindings_.visible(update_, [this] { return model_.latestUpdate->has_value(); });
    bindings_.bind([this] { return model_.isUpdateBusy.get(); },
                   [this](bool busy) { update_->setBusy(busy); });
    bindings_.text(title_, [this] { return qt(moduleTitle(model_.selectedModuleName.get())); });
    bindings_.bind([this] { return model_.selectedModuleName.get(); },
                   [this](const std::string& selected) {
                       for (std::size_t i = 0; i < modules_.size(); ++i) {
                           // Every button is set on each change, which also clears the previous
                           // selection. A name outside the navigation list matches none and leaves
                           // the strip without a selected module.
                           modules_[i]->setSelected(ModuleNames::navigation[i] == selected);
                       }
                   });
    // Comes after all bindings are registered, so every widget has its first value before the
    // constructor returns.
    bindings_.update();
    // The explicit this is needed because the constructor's parameter refresh hides the member
    // function of the same name.
    refresh.watch(this, [this] { this->refresh(); });
}

void AppTopNavigationView::refresh() {
    bindings_.update();
}

void AppTopNavigationView::paintEvent(QPaintEvent*) {
    // The bar's material, to the window's edges, with a hairline along its bottom.
    QPainter painter(this);
    painter.fillRect(rect(), Theme::white(0.42));
    // Painted after the translucent fill, on the last point row inside the widget.
    painter.fillRect(QRectF(0, height() - 1, width(), 1), Theme::hairline());
}

}  // namespace nuvek
