/*
 * Hosts one content widget in a window-modal dialog of fixed size and reports only the dismissals
 * its owner did not start.
 */
#include "ui/SheetDialog.h"

#include <QVBoxLayout>

namespace nuvek {

SheetDialog::SheetDialog(QWidget* content, std::function<void()> onDismiss, QWidget* parent)
    : QDialog(parent, Qt::Sheet), content_(content), onDismiss_(std::move(onDismiss)) {
    setWindowModality(Qt::WindowModal);
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    content->setParent(this);
    layout->addWidget(content);
    setFixedSize(content->sizeHint());
}

// The qualified call bypasses the override below; the flag also silences a reject() that arrives
// while it runs.
void SheetDialog::closeQuietly() {
    closingQuietly_ = true;
    QDialog::reject();
    closingQuietly_ = false;
}

void SheetDialog::reject() {
    QDialog::reject();
    if (!closingQuietly_ && onDismiss_) {
        const auto dismiss = onDismiss_;  // the owner may delete this sheet
        dismiss();
    }
}

}  // namespace nuvek
