#pragma once

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace nuvek {

// Widget setters that compare before they set: a refresh that finds the same value leaves the
// widget alone (no repaint, no lost cursor or selection).
inline void updateText(QLabel* label, const QString& text) {
    if (label->text() != text) label->setText(text);
}
// A field the user is typing in keeps what they typed; it catches up once focus leaves.
inline void updateText(QLineEdit* field, const QString& text) {
    if (field->hasFocus() || field->text() == text) return;
    field->setText(text);
}
inline void updateText(QAbstractButton* button, const QString& text) {
    if (button->text() != text) button->setText(text);
}
inline void updateChecked(QAbstractButton* button, bool checked) {
    if (button->isChecked() != checked) button->setChecked(checked);
}
inline void updateEnabled(QWidget* widget, bool enabled) {
    if (widget->isEnabled() != enabled) widget->setEnabled(enabled);
}
// Explicitly shown or hidden; a widget whose window is not shown yet still counts as shown.
inline void updateVisible(QWidget* widget, bool visible) {
    if (widget->isHidden() == visible) widget->setVisible(visible);
}
inline void updateToolTip(QWidget* widget, const QString& toolTip) {
    if (widget->toolTip() != toolTip) widget->setToolTip(toolTip);
}

// A view's shown values: one closure each that reads the model, compared with the value shown
// last time before it is applied. `update()` runs them all; the first run applies every value.
class Bindings {
  public:
    template <class Read, class Apply>
    void bind(Read read, Apply apply) {
        using Value = std::decay_t<std::invoke_result_t<Read&>>;
        entries_.push_back([read = std::move(read), apply = std::move(apply),
                            last = std::optional<Value>()]() mutable {
            Value value = read();
            if (last && *last == value) return;
            apply(value);
            last = std::move(value);
        });
    }

    // The common cases, bound straight to the widget.
    template <class Read>
    void text(QLabel* label, Read read) {
        entries_.push_back([label, read = std::move(read)] { updateText(label, read()); });
    }
    template <class Read>
    void text(QLineEdit* field, Read read) {
        entries_.push_back([field, read = std::move(read)] { updateText(field, read()); });
    }
    template <class Read>
    void checked(QAbstractButton* button, Read read) {
        entries_.push_back([button, read = std::move(read)] { updateChecked(button, read()); });
    }
    template <class Read>
    void enabled(QWidget* widget, Read read) {
        entries_.push_back([widget, read = std::move(read)] { updateEnabled(widget, read()); });
    }
    template <class Read>
    void visible(QWidget* widget, Read read) {
        entries_.push_back([widget, read = std::move(read)] { updateVisible(widget, read()); });
    }

    void update() {
        for (auto& entry : entries_) entry();
    }

  private:
    std::vector<std::function<void()>> entries_;
};

}  // namespace nuvek
