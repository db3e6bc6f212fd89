#pragma once
// The editor's message boxes, confirmations and file dialogs, all modal over a parent window.
#include <QMessageBox>
#include <QString>
#include <QStringList>

class QWidget;

namespace orvalis::editor {

inline const QString kProgramTitle = QStringLiteral("ridgewright");

// A Yes/No box without icon; true when the user answers Yes.
bool AskYesNo(QWidget* parent, const QString& text, const QString& caption);

// An OK box.
void ShowNotice(QWidget* parent, const QString& text, const QString& title, QMessageBox::Icon icon);

enum class FileDialogMode { OpenExisting, Save };

struct FileDialogRequest {
    QString title;
    QString folder;
    QStringList filters; // Qt form: "Landscape Files (*.lnd)"
    QString defaultSuffix;
    FileDialogMode mode = FileDialogMode::OpenExisting;
    QStringList places; // folders added to the dialog's list of places
};

// The chosen file's full path, or an empty string when the dialog was cancelled. The dialog is
// Qt's own, so it looks the same everywhere and tests can drive it.
QString AskForFile(QWidget* parent, const FileDialogRequest& request);

} // namespace orvalis::editor
