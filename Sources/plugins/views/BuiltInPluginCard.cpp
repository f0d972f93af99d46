/*
 * Lays out the shared card and connects its pills and switch to functions that read the model. The
 * constructor creates the widgets without binding them; a subclass then adds its rows, calls
 * bindPill and bindSwitch, and ends with startBindings. Later updates arrive through the refresh
 * callback, which runs the same bindings.
 */
#include "plugins/views/BuiltInPluginCard.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "plugins/views/PluginChip.h"
#include "ui/ModelRefresh.h"
#include "ui/SystemSymbols.h"
#include "ui/TextLabel.h"
#include "ui/Theme.h"
#include "ui/controls/CapsuleLabel.h"
#include "ui/controls/IconBadge.h"
#include "ui/controls/SwitchToggle.h"

namespace nuvek {

BuiltInPluginCard::BuiltInPluginCard(AppModel& model, ModelRefresh& refresh, const Header& header,
                                     QWidget* parent)
    : PremiumPanel(19, 14, 8, parent), model_(model) {
    // Vertically the size hint is the upper limit, so spare height on the page does not stretch
    // the card.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(14);

    auto* head = new QHBoxLayout;
    head->setSpacing(12);
    badge_ = new IconBadge(header.systemImage, header.tint, 48, 20, true, this);
    SystemSymbols::tag(badge_, header.systemImage.toStdString());
    head->addWidget(badge_, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(6);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    title_ = makeTextLabel(header.title, Theme::font(17, QFont::DemiBold), Theme::ink(), this);
    titleRow->addWidget(title_);
    // The pills start without text; bindPill supplies it.
    for (auto& pill : pills_) {
        pill = new StatusPill(QString(), Theme::muted(), this);
        titleRow->addWidget(pill);
    }
    titleRow->addStretch(1);
    texts->addLayout(titleRow);
    detail_ = makeTextLabel(header.detail, Theme::font(12, QFont::Medium), Theme::muted(), this);
    // At most two lines: the header row is as tall as two lines of detail allow.
    detail_->setWordWrap(true);
    // Two lines plus two spare pixels: a line spacing of 15 gives 32.
    detail_->setMaximumHeight(2 * detail_->fontMetrics().lineSpacing() + 2);
    texts->addWidget(detail_);
    head->addLayout(texts, 1);
    // Without a switch `switch_` stays null, so such a card must not call bindSwitch.
    if (header.hasSwitch) {
        switch_ = new SwitchToggle(this);
        switch_->setAccessibleName(header.title);
        head->addWidget(switch_, 0, Qt::AlignVCenter);
    }
    column->addLayout(head);

    auto* chipRow = new QHBoxLayout;
    chipRow->setSpacing(10);
    for (std::size_t i = 0; i < chips_.size(); ++i) {
        chips_[i] = new PluginChip(header.chips[i].text, header.chips[i].color, this);
        chipRow->addWidget(chips_[i]);
    }
    chipRow->addStretch(1);
    column->addLayout(chipRow);

    rows_ = new QVBoxLayout;
    rows_->setSpacing(14);
    column->addLayout(rows_);
    refresh.watch(this, [this] { bindings_.update(); });
}

// Reads the name from the badge's own property, so no second copy has to be kept in step.
QString BuiltInPluginCard::badgeSymbol() const {
    return badge_->property(SystemSymbols::property).toString();
}

// The index is 0 or 1; at() throws on others, including negative ones, which the cast makes huge.
// The lambda keeps the pill's pointer, which stays valid as the pill is a child of this card.
void BuiltInPluginCard::bindPill(int index, std::function<std::pair<QString, QColor>()> read) {
    StatusPill* pill = pills_.at(static_cast<std::size_t>(index));
    bindings_.bind(std::move(read), [pill](const std::pair<QString, QColor>& shown) {
        pill->setText(shown.first);
        pill->setColor(shown.second);
    });
}

void BuiltInPluginCard::bindSwitch(std::function<bool()> read, std::function<void(bool)> write) {
    bindings_.checked(switch_, std::move(read));
    // `clicked` is not emitted by setChecked, unlike `toggled`, so a state set from code does not
    // come back through `write` as if the user had flipped the switch.
    connect(switch_, &QAbstractButton::clicked, this,
            [write = std::move(write)](bool on) { write(on); });
}

// Fills in the first values without waiting for a refresh. It covers only what is bound by then,
// hence its place at the end of construction.
void BuiltInPluginCard::startBindings() {
    bindings_.update();
}

}  // namespace nuvek
