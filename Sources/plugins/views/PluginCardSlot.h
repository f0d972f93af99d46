#pragma once

#include <QWidget>

#include <functional>
#include <string>

namespace nuvek {

class PluginToolCard;

// The place of one script plug-in card in the list, as tall as the card. The card itself is
// built the first time the place comes into view (it is painted), one turn of the event loop
// later; until then the place shows the card's resting background.
class PluginCardSlot final : public QWidget {
    Q_OBJECT

  public:
    using Build = std::function<void(PluginCardSlot&)>;

    PluginCardSlot(std::string id, Build build, QWidget* parent = nullptr);

    const std::string& itemID() const { return id_; }
    PluginToolCard* card() const { return card_; }
    // Builds the card now unless it exists.
    void build();
    // Called by the builder with the card it made for this place.
    void setCard(PluginToolCard* card);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    std::string id_;
    Build build_;
    PluginToolCard* card_ = nullptr;
    bool requested_ = false;
};

}  // namespace nuvek
