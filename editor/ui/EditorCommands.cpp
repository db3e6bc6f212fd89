// The menu commands and the Apply button of the editor window.
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>

#include "editor/batch/HeightmapInterchange.h"
#include "editor/batch/MeshExport.h"
#include "editor/document/LandscapeFile.h"
#include "editor/modifiers/Modifiers.h"
#include "editor/texture/TextureGenerator.h"
#include "editor/ui/EditorBusy.h"
#include "editor/ui/EditorWindow.h"
#include "editor/ui/ImportHeightsDialog.h"
#include "editor/ui/ModifierPanel.h"
#include "editor/ui/ObjectPanel.h"
#include "editor/ui/PalettePanel.h"
#include "editor/ui/Prompts.h"
#include "editor/ui/RandomSpreadDialog.h"
#include "editor/ui/RecoveryCopy.h"
#include "editor/ui/WorldSettingsDialog.h"
#include "editor/view3d/View3D.h"

namespace orvalis::editor {

namespace {
// Packages get a lower-case suffix, as the viewer lists "*.lnd" on a case-sensitive disk; the
// dialog itself matches either case.
const QStringList kLandscapeFilters = {"Landscape Files (*.lnd)", "All Files (*)"};
const QStringList kHeightmapFilters = {"Heightmaps (*.png *.r32 *.r16 *.tif)"};
const QStringList kImportFilters = {
    "Heightmaps and elevation rasters (*.r32 *.r16 *.png *.tif *.tiff *.hgt *.asc *.dem *.img)", "All Files (*)"};
const QStringList kMeshFilters = {"glTF binary (*.glb)"};

std::filesystem::path ToPath(const QString& path) { return std::filesystem::path(path.toStdString()); }

// Puts the error's number and its description on bulleted lines of their own below the lead
// sentence.
QString ErrorText(const QString& lead, const Error& error) {
    return lead + "\n• " + QString::number(error.number) + "\n• " + QString::fromStdString(error.description);
}
} // namespace

void EditorWindow::newLandscape() {
    // Answering no leaves the document, its package path and the recovery copy as they were.
    if (!AskYesNo(this, "Are you sure you want to create a new landscape? All data will be lost", "Confirm")) return;
    document_.NewLandscape(*this);
    // A fresh landscape belongs to no package and holds no work yet.
    packagePath_.clear();
    // Comes after the document has been replaced, so that the replacement itself does not count as
    // unsaved work.
    unsaved_.markSaved();
    recovery_->discard();
    refreshTitle();
}

void EditorWindow::openLandscape() {
    if (!settleUnsavedChanges()) return;
    const QString path = AskForFile(
        this, {"Load", landscapeFolder(), kLandscapeFilters, "lnd", FileDialogMode::OpenExisting, dialogPlaces()});
    // An empty path means the dialog was cancelled. The window takes on the new package only once
    // loading has succeeded, so a failed load does not change which package it is tied to.
    if (!path.isEmpty() && OpenLandscape(document_, ToPath(path), *this)) packageOpened(ToPath(path));
}

void EditorWindow::saveLandscape() { (void)saveThroughDialog(); }

// True only when a package was really written; a cancelled dialog and a failed save both give
// false. The menu command ignores the answer.
bool EditorWindow::saveThroughDialog() {
    const QString path =
        AskForFile(this, {"Save", landscapeFolder(), kLandscapeFilters, "lnd", FileDialogMode::Save, dialogPlaces()});
    if (path.isEmpty() || !SaveLandscape(document_, ToPath(path), *this, saveNote(ToPath(path)))) return false;
    packageSaved(ToPath(path));
    return true;
}

void EditorWindow::importHeights() {
    const QString path = AskForFile(this, {"Import Heightmap", landscapeFolder(), kImportFilters, "r32",
                                           FileDialogMode::OpenExisting, dialogPlaces()});
    if (path.isEmpty()) return;
    // A .r32 holds heights as they are; every other raster is resampled with the dialog's choices.
    HeightImportOptions options;
    if (!IsRawHeights(ToPath(path))) {
        // The dialog is given the file when it is built, so whether it could be read is known
        // before it is shown; an unreadable file gets a notice instead of a dialog.
        ImportHeightsDialog dialog(ToPath(path), this);
        if (!dialog.readable()) {
            ShowNotice(this, ErrorText("The heightmap could not be imported.", dialog.failure()), kProgramTitle,
                       QMessageBox::Critical);
            return;
        }
        if (dialog.exec() != QDialog::Accepted) return;
        options = dialog.options();
    }
    // For raw heights the options are still at their defaults here, as no dialog was shown.
    const Result<void> imported = ImportHeights(document_, ToPath(path), options, *this);
    if (!imported) {
        ShowNotice(this, ErrorText("The heightmap could not be imported.", imported.error()), kProgramTitle,
                   QMessageBox::Critical);
        return;
    }
    // Reached only after a successful import; each earlier return leaves the map undrawn.
    renderHeightMap();
}

void EditorWindow::exportHeights() {
    const QString path = AskForFile(
        this, {"Export Heightmap", landscapeFolder(), kHeightmapFilters, "png", FileDialogMode::Save, dialogPlaces()});
    if (path.isEmpty()) return;
    const Result<void> exported = ExportHeights(document_, ToPath(path));
    if (!exported)
        ShowNotice(this, ErrorText("The heightmap could not be exported.", exported.error()), kProgramTitle,
                   QMessageBox::Critical);
}

void EditorWindow::exportMesh() {
    const QString path =
        AskForFile(this, {"Export Mesh", landscapeFolder(), kMeshFilters, "glb", FileDialogMode::Save, dialogPlaces()});
    if (path.isEmpty()) return;
    // The stem is the package's name without folder or suffix: "hills.lnd" gives "hills". A new
    // landscape has no package path, so its name is empty.
    const MeshExportSource source{programFolder_, packagePath_.stem().string()};
    const Result<void> exported = ExportMesh(document_, ToPath(path), source, *this);
    if (!exported)
        ShowNotice(this, ErrorText("The mesh could not be exported.", exported.error()), kProgramTitle,
                   QMessageBox::Critical);
}

void EditorWindow::quit() {
    if (!AskYesNo(this, "Are you sure that you want to exit? All unsaved data will be lost.", "Confirm")) return;
    // The answer covers the unsaved changes too: closing asks nothing more.
    closeConfirmed_ = true;
    // close() delivers the close event before it returns, so the flag has to be set by now. The
    // quit request then ends the application's event loop.
    close();
    emit quitRequested();
}

void EditorWindow::undoLastDeformation() {
    if (!AskYesNo(this,
                  "Undoing the last landscape deformation will not be undoable, are you sure you want to revert "
                  "to the previous step?",
                  "Confirmation"))
        return;
    document_.RestoreUndoSnapshot();
    renderHeightMap();
}

void EditorWindow::showWorldSettings() {
    const std::filesystem::path textures = programFolder_ / "tex";
    // The dialog works on a copy, so cancelling it leaves the document's settings untouched.
    WorldSettings edited = document_.Settings();
    // Starts from the tex folder if there is one, otherwise from the program folder.
    WorldSettingsDialog dialog(edited, std::filesystem::is_directory(textures) ? textures : programFolder_, this);
    if (dialog.exec() == QDialog::Accepted) document_.setSettings(edited);
}

void EditorWindow::renderHeightMap() {
    // A redraw rescales the heights as a save does before it writes them, so it leaves what a
    // save would write as it was: a document without unsaved changes keeps none.
    const bool wasSaved = !unsaved_.unsaved();
    // The state is read before this call because the redraw can itself mark the document as
    // changed. If there were unsaved changes already, wasSaved is false and they stay marked.
    document_.RenderHeightMap(*this);
    if (wasSaved) unsaved_.markSaved();
}

// Gives an empty string on cancel, which the caller treats the same as a field left empty.
QString EditorWindow::askTextureFolder() {
    QInputDialog dialog(this);
    dialog.setWindowTitle("Request");
    dialog.setLabelText("Please specify a folder that you want the textures to be saved in, this folder must have "
                        "the same name as the height/world data in order for the game to load the textures "
                        "properly.");
    dialog.setTextValue("noname");
    // The prompt is long: wrap it rather than stretch the box across the screen.
    if (auto* label = dialog.findChild<QLabel*>()) label->setWordWrap(true);
    // The width is fixed first and the height taken from the size hint, which is asked for only
    // after word wrap is on.
    dialog.resize(380, dialog.sizeHint().height());
    if (dialog.exec() != QDialog::Accepted) return {};
    return dialog.textValue();
}

void EditorWindow::renderTextureMap() {
    const QString folder = askTextureFolder();
    if (folder.isEmpty()) return;
    // Checked after the prompt, since its event loop could have let another operation start. Busy
    // states do not nest: a second setBusy(true) would clear the list of paused actions, and the
    // commands disabled by the first would never be enabled again.
    if (busy_) return;
    // Made on the first render and kept for later ones; only the palette files are set anew each
    // time.
    if (!textures_) textures_ = std::make_unique<TextureGenerator>();
    textures_->PaletteFiles = palettePanel_->paletteFiles();
    const BusyScope busy(*this);
    // The document records the folder only when the textures were generated; after any other
    // outcome it keeps the one it had. The busy state lasts until the function returns.
    if (textures_->RenderTextureMap(document_, folder.toStdString(), programFolder_, *this) ==
        TextureOutcome::Generated)
        document_.setTextureFolder(folder.toStdString());
}

void EditorWindow::addRandomSpread() {
    RandomSpreadDialog dialog(document_, objectPanel_->selectedMeshFile(), this);
    if (dialog.exec() != QDialog::Accepted) return;
    // The list and the map are both brought up to date before the notice below, so the user sees
    // the objects behind it.
    document_.RefreshObjectList(*this);
    renderHeightMap();
    // Falling short is a warning, not a failure: with 50 requested and 42 placed, the notice says
    // "Only 42 of the 50" and the 42 stay.
    if (dialog.placed() < dialog.requested())
        ShowNotice(this,
                   QString("Only %1 of the %2 objects could be placed: no position between the height limits was "
                           "found for the others.")
                       .arg(dialog.placed())
                       .arg(dialog.requested()),
                   kProgramTitle, QMessageBox::Warning);
}

void EditorWindow::applyModifier() {
    // Type and parameters are read from the panel when the command runs, so the values last
    // entered there are the ones applied.
    ApplyModifier(document_, modifierPanel_->selectedType(), modifierPanel_->parameters(), *this);
}

} // namespace orvalis::editor
