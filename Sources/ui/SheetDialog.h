#pragma once

#include <QDialog>

#include <functional>

namespace nuvek {

// A modal sheet of the main window hosting one content view. Closing it from outside its
// content (Escape reaching the dialog, the window's close button) calls `onDismiss`; the owner
// closes it without that call when the state behind it already ended.
class SheetDialog final : public QDialog {
    Q_OBJECT

  public:
    SheetDialog(QWidget* content, std::function<void()> onDismiss, QWidget* parent);

    QWidget* content() const { return content_; }
    // Closes the sheet because its state ended: no dismissal call.
    void closeQuietly();

  public Q_SLOTS:
    void reject() override;

  private:
    QWidget* content_;
    std::function<void()> onDismiss_;
    bool closingQuietly_ = false;
};

}  // namespace nuvek
