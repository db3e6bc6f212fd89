// The editor window's packages: the unsaved-changes prompt, Open without a dialog, the recovery
// copy's offer, File > Recent, and what a save tells about the viewer.
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <system_error>

#include "editor/document/LandscapeFile.h"
#include "editor/document/ViewerNeeds.h"
#include "editor/ui/EditorWindow.h"
#include "editor/ui/Prompts.h"
#include "editor/ui/RecentFiles.h"
#include "editor/ui/RecoveryCopy.h"
#include "editor/view3d/View3D.h"

namespace orvalis::editor {

namespace {
std::filesystem::path ToPath(const QString& path) { return std::filesystem::path(path.toStdString()); }
QString ToText(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }

// Compares what the paths lead to on disk, so two spellings of one folder match. The error_code
// overload makes a folder that does not exist give false instead of throwing.
bool SameFolder(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::error_code error;
    return std::filesystem::equivalent(a, b, error);
}
} // namespace

// Returns false when the caller must stop. Choosing Save settles the matter only if
// saveThroughDialog() reports that the package was written, so backing out of that dialog stops
// the caller too.
bool EditorWindow::settleUnsavedChanges() {
    if (!unsaved_.unsaved()) return true;
    const QString name = packagePath_.empty() ? QStringLiteral("Untitled") : ToText(packagePath_.filename());
    QMessageBox box(QMessageBox::Warning, kProgramTitle, "Save changes to " + name + "?",
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
    box.setDefaultButton(QMessageBox::Save);
    switch (box.exec()) {
    case QMessageBox::Save:
        return saveThroughDialog();
    case QMessageBox::Discard:
        return true;
    // Cancel lands here, and so does closing the box with Escape.
    default:
        return false;
    }
}

// The prompt comes before the document is touched. If the landscape cannot be opened,
// packageOpened() is not reached, so the package path, the saved mark and the recent list stay as
// they were.
bool EditorWindow::openPackage(const std::filesystem::path& path) {
    if (!settleUnsavedChanges()) return false;
    // The path is kept in packagePath_ and in the recent list, so it must not depend on the
    // current folder.
    const std::filesystem::path absolute = std::filesystem::absolute(path);
    if (!OpenLandscape(document_, absolute, *this)) return false;
    packageOpened(absolute);
    return true;
}

bool EditorWindow::offerRecovery() {
    if (!recovery_->hasCopy()) return false;
    const bool take = AskYesNo(this,
                               "ridgewright did not end properly last time. Open the recovery copy of its unsaved "
                               "landscape?",
                               kProgramTitle);
    // OpenLandscape() runs only after a yes. A no and a failed open end alike: the copy is
    // discarded and the start goes on without it.
    if (!take || !OpenLandscape(document_, recovery_->file(), *this)) {
        recovery_->discard();
        return false;
    }
    // The recovered work is in no package yet; the copy stays until it is saved.
    packagePath_.clear();
    unsaved_.markUnsaved();
    refreshTitle();
    return true;
}

// Common end of a successful open and a successful save. The path is set before markSaved()
// because unsaved_ was constructed with refreshTitle() as its callback, and the title is built
// from packagePath_.
void EditorWindow::packageOpened(const std::filesystem::path& path) {
    packagePath_ = path;
    unsaved_.markSaved();
    recovery_->discard();
    recent_->add(ToText(path));
    fillRecentMenu(); // an empty list leaves the menu disabled, and a disabled menu is never shown
    refreshTitle();
    // The viewer takes a package's tiles from the folder of the package's name.
    document_.setTextureFolder(path.stem().string());
}

void EditorWindow::packageSaved(const std::filesystem::path& path) { packageOpened(path); }

// Builds up to two paragraphs: where to copy a package saved outside the viewer's folder, and what
// the viewer still lacks. The result is empty when neither applies.
std::string EditorWindow::saveNote(const std::filesystem::path& path) const {
    std::string note;
    const std::filesystem::path viewerFolder = programFolder_ / "hmp";
    if (!SameFolder(path.parent_path(), viewerFolder))
        note = "The viewer lists the packages in " + QDir::toNativeSeparators(ToText(viewerFolder)).toStdString() +
               ": copy " + path.filename().string() + " there to see it in the viewer.";
    const std::vector<std::string> missing =
        MissingForViewer(programFolder_, document_.Settings(), path.filename().string());
    if (missing.empty()) return note;
    if (!note.empty()) note += "\n\n";
    note += "The viewer will not show this world until it has:";
    for (const std::string& line : missing) note += "\n• " + line;
    return note;
}

void EditorWindow::fillRecentMenu() {
    recentMenu_->clear();
    const QStringList& paths = recent_->paths();
    for (int i = 0; i < paths.size(); ++i) {
        const QString path = paths[i];
        // The path is filled in last, so a percent sign in it is not taken for a place marker. The
        // first entry reads "1" and then its path, with 1 as its access key.
        QAction* entry = recentMenu_->addAction(QString("&%1 %2").arg(i + 1).arg(QDir::toNativeSeparators(path)));
        entry->setData(path);
        // A file that has gone stays listed but cannot be chosen.
        entry->setEnabled(QFileInfo(path).isFile());
        connect(entry, &QAction::triggered, this, [this, path] { (void)openPackage(ToPath(path)); });
    }
    recentMenu_->setEnabled(!paths.isEmpty());
}

QStringList EditorWindow::dialogPlaces() const {
    QStringList places;
    for (const std::filesystem::path& folder : {programFolder_, programFolder_ / "hmp"}) {
        std::error_code error;
        // A folder that is missing or cannot be examined is left out, so the list may be empty.
        if (std::filesystem::is_directory(folder, error)) places << QFileInfo(ToText(folder)).absoluteFilePath();
    }
    return places;
}

} // namespace orvalis::editor
