#pragma once
// frmEditor: the editor's one window. It owns the landscape document, shows the preview, the
// progress bar and one of three side panels, runs every menu command, and serves as the host
// that long document operations report to.
#include <QElapsedTimer>
#include <QMainWindow>
#include <filesystem>
#include <memory>

#include "editor/document/EditorHost.h"
#include "editor/document/LandscapeDocument.h"
#include "editor/modifiers/Erosion.h"

class QAction;
class QMenu;

namespace orvalis::editor {

class ModifierPanel;
class ObjectPanel;
class PalettePanel;
class PreviewView;
class ProgressStrip;
class ReadoutPanel;
class TextureGenerator;
class View3D;

enum class EditMode { Object, Texture, Height };

class EditorWindow final : public QMainWindow, public EditorHost {
    Q_OBJECT
  public:
    static constexpr int kClientWidth = 716;
    static constexpr int kClientHeight = 522;

    // `programFolder` holds obj/ and tex/, and is where the file dialogs start.
    explicit EditorWindow(std::filesystem::path programFolder, QWidget* parent = nullptr);
    ~EditorWindow() override;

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

  protected:
    // Closing the editor ends the program, so the 3D view goes with it.
    void closeEvent(QCloseEvent* event) override;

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
    QString landscapeFolder() const;

    std::filesystem::path programFolder_;
    std::filesystem::path packagePath_; // last opened or saved: a mesh export takes its texture folder
    LandscapeDocument document_;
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
    bool eroding_ = false;
};

} // namespace orvalis::editor
