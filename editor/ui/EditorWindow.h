#pragma once
// frmEditor: the editor's one window. It owns the landscape document, shows the preview, the
// progress bar and one of three side panels, runs every menu command, and serves as the host
// that long document operations report to.
#include <QElapsedTimer>
#include <QMainWindow>
#include <chrono>
#include <filesystem>
#include <memory>

#include "editor/document/EditorHost.h"
#include "editor/document/LandscapeDocument.h"
#include "editor/document/UnsavedChanges.h"
#include "editor/modifiers/Erosion.h"

class QAction;
class QMenu;
class QPushButton;

namespace orvalis::editor {

class ModifierPanel;
class ObjectPanel;
class PalettePanel;
class PreviewView;
class ProgressStrip;
class ReadoutPanel;
class RecentFiles;
class RecoveryCopy;
class TextureGenerator;
class View3D;

enum class EditMode { Object, Texture, Height };

// Where a window keeps what outlives it. Tests leave both empty or point them at temporary folders.
struct EditorSession {
    std::filesystem::path settingsFile;   // the editor's settings (File, Recent); empty: kept in memory
    std::filesystem::path recoveryFolder; // the recovery copy of unsaved work; empty: none is kept
    std::chrono::milliseconds recoveryInterval = std::chrono::minutes(2);
};

class EditorWindow final : public QMainWindow, public EditorHost {
    Q_OBJECT
  public:
    static constexpr int kClientWidth = 716;
    static constexpr int kClientHeight = 522;

    // `programFolder` holds obj/ and tex/, and is where the file dialogs start.
    explicit EditorWindow(std::filesystem::path programFolder, const EditorSession& session = {},
                          QWidget* parent = nullptr);
    ~EditorWindow() override;

    // Opens a package without a dialog (the command line's, a Recent entry), asking first about
    // unsaved changes; true when it was opened.
    bool openPackage(const std::filesystem::path& path);
    // At start: offers a recovery copy a previous editor left, once; true when it was taken.
    bool offerRecovery();
    // Changes made since the last save or open.
    bool hasUnsavedChanges() const { return unsaved_.unsaved(); }
    // The package last opened or saved; empty for a new landscape.
    const std::filesystem::path& packagePath() const { return packagePath_; }
    const RecentFiles& recentFiles() const { return *recent_; }

    LandscapeDocument& document() { return document_; }
    const std::filesystem::path& programFolder() const { return programFolder_; }
    const QImage& previewImage() const;
    EditMode mode() const { return mode_; }
    View3D& view3d() { return *view3d_; }

    // EditorHost
    void setProgressWidth(float pixels) override;
    void processEvents() override;
    void setCaption(const std::string& caption) override;
    void showMessage(const std::string& text, const std::string& title, MessageIcon icon) override;
    void setObjectListLines(const std::vector<std::string>& lines) override;
    void presentPreview(const PreviewImage& image) override;
    bool cancelRequested() override { return cancelRequested_; }

    // While a long operation that can be cancelled runs: the document's commands and panels are
    // unavailable, Escape and the Cancel button ask it to stop.
    bool busy() const { return busy_; }
    void requestCancel() { cancelRequested_ = true; }

  protected:
    // Closing the editor ends the program, so the 3D view goes with it.
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  signals:
    // The user confirmed Quit; the application should end.
    void quitRequested();

  private:
    void buildPanels(QWidget* client);
    void buildMenus();
    void buildFileMenu();
    void buildLandscapeMenu();
    QAction* addCommand(QMenu* menu, const QString& caption, const QKeySequence& shortcut,
                        void (EditorWindow::*command)());

    void newLandscape();
    void openLandscape();
    void saveLandscape();
    // The Save dialog, then the save; true when the package was written.
    bool saveThroughDialog();
    // Asks "Save changes to NAME?" when there are unsaved changes; true when the caller may go on.
    bool settleUnsavedChanges();
    void packageOpened(const std::filesystem::path& path);
    void packageSaved(const std::filesystem::path& path);
    std::string saveNote(const std::filesystem::path& path) const;
    void refreshTitle();
    void fillRecentMenu();
    QStringList dialogPlaces() const;
    void importHeights();
    void exportHeights();
    void exportMesh();
    void quit();
    void undoLastDeformation();
    void setMode(EditMode mode);
    void showWorldSettings();
    void renderHeightMap();
    void renderTextureMap();
    void erode();
    void addRandomSpread();
    void show3DView();
    void applyModifier();
    QString askTextureFolder();
    // Marks the window busy for the life of the returned guard.
    class BusyScope;
    void setBusy(bool busy);
    QString landscapeFolder() const;

    std::filesystem::path programFolder_;
    LandscapeDocument document_;
    UnsavedChanges unsaved_;
    std::filesystem::path packagePath_; // last opened or saved: a mesh export takes its texture folder
    QString caption_;
    bool closeConfirmed_ = false; // Quit asked already
    std::unique_ptr<RecentFiles> recent_;
    QMenu* recentMenu_ = nullptr;
    std::unique_ptr<RecoveryCopy> recovery_;
    std::unique_ptr<TextureGenerator> textures_; // made on first use: its buffers are large
    PreviewView* preview_ = nullptr;
    ProgressStrip* progress_ = nullptr;
    ModifierPanel* modifierPanel_ = nullptr;
    ObjectPanel* objectPanel_ = nullptr;
    PalettePanel* palettePanel_ = nullptr;
    ReadoutPanel* readout_ = nullptr;
    QAction* modeActions_[3] = {};
    EditMode mode_ = EditMode::Height;
    QElapsedTimer pumpClock_;
    std::unique_ptr<View3D> view3d_; // opens its window only when asked
    ErosionParameters erosion_;      // the Erode dialog's values, kept for the run
    bool busy_ = false;
    bool cancelRequested_ = false;
    QPushButton* cancelRun_ = nullptr;
    std::vector<QAction*> pausedActions_; // disabled while busy, enabled again after
};

} // namespace orvalis::editor
