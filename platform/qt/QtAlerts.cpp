/*
 * Builds a message box from the request, runs it in a nested event loop and turns the clicked
 * button back into its index in the request. The box may place buttons by role, in another order
 * than they were added, so a vector in request order serves as the link between button and index.
 */
#include "platform/qt/QtAlerts.h"

#include <QFont>
#include <QFontDatabase>
#include <QGridLayout>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>

#include <vector>

namespace nuvek {

namespace {

QMessageBox::Icon iconFor(AlertStyle style) {
    switch (style) {
        case AlertStyle::warning:
            return QMessageBox::Warning;
        case AlertStyle::critical:
            return QMessageBox::Critical;
        case AlertStyle::informational:
            break;
    }
    return QMessageBox::Information;
}

void addAccessory(QMessageBox& box, const std::string& text) {
    auto* view = new QPlainTextEdit(QString::fromStdString(text), &box);
    view->setReadOnly(true);
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(11);
    view->setFont(font);
    view->setFixedSize(520, 180);
    // A message box lays itself out in a grid. The row after its last one, across all columns,
    // puts the text below what is already there; with another kind of layout the view would not be
    // placed.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        grid->addWidget(view, grid->rowCount(), 0, 1, grid->columnCount());
    }
}

}  // namespace

std::size_t QtAlerts::runModal(const AlertRequest& request) {
    QMessageBox box;
    box.setIcon(iconFor(request.style));
    box.setText(QString::fromStdString(request.messageText));
    box.setInformativeText(QString::fromStdString(request.informativeText));
    std::vector<QPushButton*> buttons;
    // An empty list becomes one button, so front() and size() - 1 below stay valid and the result
    // is 0.
    const std::vector<std::string> titles =
        request.buttons.empty() ? std::vector<std::string>{"好"} : request.buttons;
    buttons.reserve(titles.size());
    for (const std::string& title : titles) {
        QMessageBox::ButtonRole role = QMessageBox::RejectRole;
        // The vector is empty only for the first title: of three buttons, the first accepts or
        // destroys and the other two reject.
        if (buttons.empty()) {
            role = request.firstButtonDestructive ? QMessageBox::DestructiveRole
                                                  : QMessageBox::AcceptRole;
        }
        buttons.push_back(box.addButton(QString::fromStdString(title), role));
    }
    // Qt draws no style of its own for a destructive role on every platform theme: say it in
    // the button's colour as well.
    if (request.firstButtonDestructive) {
        buttons.front()->setStyleSheet(QStringLiteral("color: #d93025; font-weight: 600;"));
    }
    // Return presses the first button, whatever its role.
    box.setDefaultButton(buttons.front());
    if (request.accessoryText) addAccessory(box, *request.accessoryText);
    box.exec();
    // clickedButton() is null when no button was pressed; that matches no entry and the loop runs
    // out.
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        if (box.clickedButton() == buttons[i]) return i;
    }
    // Closed without a button (Escape on a box without a cancel role): the last button.
    return buttons.size() - 1;
}

}  // namespace nuvek
