/*
 * Reserves a card's place at its fixed height and puts off building the card until the place is
 * painted. The first paint queues build(), which calls the builder, and the builder answers
 * through setCard; from then on the slot paints nothing itself.
 */
#include "plugins/views/PluginCardSlot.h"

#include <QPainter>
#include <QVBoxLayout>

#include "plugins/views/PluginCardLook.h"
#include "plugins/views/PluginToolCard.h"

namespace nuvek {

PluginCardSlot::PluginCardSlot(std::string id, Build build, QWidget* parent)
    : QWidget(parent), id_(std::move(id)), build_(std::move(build)) {
    setFixedHeight(PluginToolCard::cardHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

void PluginCardSlot::build() {
    // If the builder sets no card, a later direct call tries again, but painting asks only once.
    if (!card_) build_(*this);
}

void PluginCardSlot::setCard(PluginToolCard* card) {
    card_ = card;
    layout()->addWidget(card);
    // A child made after its parent was shown stays hidden until it is shown itself.
    card->show();
    update();
}

void PluginCardSlot::paintEvent(QPaintEvent*) {
    if (card_) return;
    // A place in view: the card comes on the next turn, built outside this paint.
    if (!requested_) {
        requested_ = true;
        // Qt drops the queued call if the slot is destroyed before it runs.
        QMetaObject::invokeMethod(
            this, [this] { build(); }, Qt::QueuedConnection);
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    PluginCardLook::of(false, false).paint(painter, QRectF(rect()));
}

}  // namespace nuvek
