/*
 * Runs the editor's modal message boxes and file dialogs, each returning only after the user has
 * closed it. AskForFile() turns a request into a configured FileDialog, whose accept() holds back
 * a save into a missing folder by way of ShowNotice().
 */
#include "editor/ui/Prompts.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QUrl>

namespace orvalis::editor {

namespace {
// Qt's save dialog accepts a name in a folder that does not exist; this one says so and stays open.
class FileDialog final : public QFileDialog {
  public:
    using QFileDialog::QFileDialog;

  protected:
    // Returning without calling the base class keeps the dialog open, so the user can correct the
    // path. Open mode goes straight to Qt's own checks.
    void accept() override {
        const QStringList chosen = selectedFiles();
        if (acceptMode() == AcceptSave && !chosen.isEmpty() && !QFileInfo(chosen.constFirst()).dir().exists()) {
            ShowNotice(this,
                       "The folder " + QDir::toNativeSeparators(QFileInfo(chosen.constFirst()).path()) +
                           " does not exist.",
                       windowTitle(), QMessageBox::Warning);
            return;
        }
        QFileDialog::accept();
    }
};
} // namespace

// Enter answers Yes through the default button; closing the box or pressing Escape counts as No.
bool AskYesNo(QWidget* parent, const QString& text, const QString& caption) {
    QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Yes | QMessageBox::No, parent);
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes;
}

void ShowNotice(QWidget* parent, const QString& text, const QString& title, QMessageBox::Icon icon) {
    QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
    box.exec();
}

QString AskForFile(QWidget* parent, const FileDialogRequest& request) {
    FileDialog dialog(parent, request.title, request.folder);
    // Set before the sidebar is touched, because the list of places belongs to Qt's own dialog and
    // not to a native one.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setNameFilters(request.filters);
    dialog.setDefaultSuffix(request.defaultSuffix);
    if (!request.places.isEmpty()) {
        // Starts from the existing places, since setSidebarUrls() replaces the whole list.
        QList<QUrl> places = dialog.sidebarUrls();
        for (const QString& place : request.places)
            if (const QUrl url = QUrl::fromLocalFile(place); !places.contains(url)) places << url;
        dialog.setSidebarUrls(places);
    }
    if (request.mode == FileDialogMode::Save) {
        // Qt asks before overwriting.
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().constFirst();
}

} // namespace orvalis::editor
