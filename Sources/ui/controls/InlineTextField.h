#pragma once

#include <QLineEdit>

#include <functional>

namespace nuvek {

// A borderless one-line field inside a table cell. Every edit goes to `onEdit` at once; it has
// no commit step of its own. `setShownText` is how a refresh updates it: it leaves the field
// alone while the user is typing in it.
class InlineTextField final : public QLineEdit {
    Q_OBJECT

  public:
    InlineTextField(const QString& placeholder, bool strong = false, QWidget* parent = nullptr);

    void setOnEdit(std::function<void(const QString&)> onEdit) { onEdit_ = std::move(onEdit); }
    void setShownText(const QString& text);

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    std::function<void(const QString&)> onEdit_;
};

}  // namespace nuvek
