#pragma once

#include <functional>

#include "ui/EmptyStateContainer.h"

namespace nuvek {

class GlassButton;

// What the phrases page shows without phrases: the symbol, a title, a hint and the button that
// adds the first phrase.
class EmptyPhraseView final : public QWidget {
    Q_OBJECT

  public:
    EmptyPhraseView(std::function<void()> add, QWidget* parent = nullptr);

    GlassButton* addButton() const { return add_; }

  private:
    GlassButton* add_;
};

}  // namespace nuvek
