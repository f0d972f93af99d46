#pragma once

#include <QWidget>

#include <functional>

namespace nuvek {

class GlassButton;

// What the script plug-in list shows without plug-ins: a box, a title, a hint and the button
// that adds the first plug-in, on the empty-state frame the phrases page uses too.
class EmptyPluginView final : public QWidget {
    Q_OBJECT

  public:
    explicit EmptyPluginView(std::function<void()> add, QWidget* parent = nullptr);

    GlassButton* addButton() const { return add_; }

  private:
    GlassButton* add_;
};

}  // namespace nuvek
