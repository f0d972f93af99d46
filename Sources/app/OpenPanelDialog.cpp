/*
 * Turns a request into a self-deleting Qt file dialog and reports its outcome through one
 * callback, which both signal handlers share and whichever fires first uses up.
 */
#include "app/OpenPanelDialog.h"

#include <QFileDialog>
#include <QObject>
#include <QStringList>

#include <memory>
#include <utility>

namespace nuvek {

void OpenPanelDialog::begin(const Options& options, Completion completion) {
    auto* dialog = new QFileDialog();  // deletes itself when closed
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(QString::fromStdString(options.title));
    dialog->setLabelText(QFileDialog::Accept, QString::fromStdString(options.prompt));
    if (!options.directory.empty()) {
        dialog->setDirectory(QString::fromStdString(options.directory.string()));
    }
    // Both flags false also lands in the file branch, so only files=false with directories=true
    // gives a folder chooser.
    if (!options.canChooseFiles && options.canChooseDirectories) {
        dialog->setFileMode(QFileDialog::Directory);
        dialog->setOption(QFileDialog::ShowDirsOnly, true);
    } else {
        dialog->setFileMode(options.allowsMultipleSelection ? QFileDialog::ExistingFiles
                                                            : QFileDialog::ExistingFile);
    }
    // Exactly once, on whichever of the two signals comes first.
    auto pending = std::make_shared<Completion>(std::move(completion));
    QObject::connect(dialog, &QFileDialog::filesSelected, dialog,
                     [pending](const QStringList& files) {
                         // Emptied before the call, so a signal arriving while the callback runs
                         // finds nothing left to call.
                         auto run = std::exchange(*pending, {});
                         if (!run) return;
                         if (files.isEmpty()) {
                             run(std::nullopt);
                         } else {
                             // Even with multiple selection, choosing a, b and c passes on a
                             // alone.
                             run(std::filesystem::path(files.front().toStdString()));
                         }
                     });
    QObject::connect(dialog, &QFileDialog::finished, dialog, [pending](int) {
        if (auto run = std::exchange(*pending, {})) run(std::nullopt);
    });
    // Returns at once; the handlers hold only the callback, so `options` need not outlive this
    // call.
    dialog->open();
}

}  // namespace nuvek
