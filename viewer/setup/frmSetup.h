#pragma once
// The setup window every viewer cycle begins with: device, display mode, landscape, draw depth
// and rendering options, restored from and saved to the settings store; "&Continue" hands them
// to the engine, "&Exit" ends the program, "&About" shows the credits.
#include <filesystem>
#include <functional>
#include <vector>

#include <QDialog>

#include "viewer/setup/Configuration.h"
#include "viewer/setup/HardwareProbe.h"

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSettings;
class QSlider;
class QTabWidget;

namespace orvalis::viewer {

class clsGraphics;
class SetupCheckBox;

enum class SetupOutcome { Continue, Exit };

class frmSetup final : public QDialog {
    Q_OBJECT
  public:
    // Loads at once: runs the hardware probe first when the store says it has not run.
    frmSetup(clsGraphics& engine, QSettings& store, std::filesystem::path programFolder, HardwareProvider& provider,
             QWidget* parent = nullptr);
    ~frmSetup() override;

    // Shows the window modally. Exit only for "&Exit", after which the caller ends the process;
    // the close box gives Continue with the engine's options as they stand.
    SetupOutcome Run();

    // Shows why "&Continue" was refused; a message box unless a test replaces it.
    std::function<void(const QString&)> ShowRefusal;
    // Shows the about window; frmAbout modally unless a test replaces it.
    std::function<void()> ShowAbout;

    // The line under the controls telling why the last cycle ended without a 3D view; hidden
    // when `line` is empty.
    void ShowLastError(const QString& line);
    QString LastErrorShown() const;
    // Selects the landscape called `fileName` (ignoring case) when the list has it.
    bool ChooseLandscape(const QString& fileName);

    void FillResolutionList(int adapter);
    // The choices the controls show, as "&Continue" would save them.
    Configuration ChosenConfiguration() const;
    const HardwareSection& Hardware() const { return hardware_; }
    SetupOutcome Outcome() const { return outcome_; }

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void BuildWindow();
    QWidget* BuildGraphicsTab();
    QWidget* BuildRenderingTab();
    QWidget* BuildEffectsTab();
    QWidget* BuildLightingTab();
    QWidget* BuildGameplayTab();
    QSlider* MakeGammaSlider(const char* name);
    void ConnectHandlers();
    void LoadSequence(HardwareProvider& provider);

    void OnRendererClick();
    void OnContinue();
    void OnExit();
    void OnAbout();

    clsGraphics& engine_;
    QSettings& store_;
    std::filesystem::path programFolder_;
    HardwareSection hardware_;
    std::vector<DeviceEntry> devices_;
    std::vector<ModeEntry> primaryModes_, secondaryModes_;
    std::filesystem::path landscapeFolder_;
    SetupOutcome outcome_ = SetupOutcome::Continue;

    QTabWidget* tabSetup_ = nullptr;
    QTabWidget* tabOptions_ = nullptr;
    QListWidget* lstRenderer_ = nullptr;
    QListWidget* lstResolution_ = nullptr;
    QListWidget* File1_ = nullptr;
    QSlider* scrlDrawDepth_ = nullptr;
    QLabel* lblDrawDepth_ = nullptr;
    QComboBox* cmbTexFilter_ = nullptr;
    SetupCheckBox* chkHiResTex_ = nullptr;
    SetupCheckBox* chkFSAA_ = nullptr;
    SetupCheckBox* chkVSync_ = nullptr;
    SetupCheckBox* chkTrippleBuffer_ = nullptr;
    SetupCheckBox* chkFrameBufferClear_ = nullptr;
    SetupCheckBox* chkFog_ = nullptr;
    SetupCheckBox* chkRangeFog_ = nullptr;
    SetupCheckBox* chkTexBlending_ = nullptr;
    SetupCheckBox* chkRenderSky_ = nullptr;
    SetupCheckBox* chkSafeTextures_ = nullptr;
    SetupCheckBox* chkDynamicLighting_ = nullptr;
    SetupCheckBox* chkSpecular_ = nullptr;
    SetupCheckBox* chkAccurateSpecular_ = nullptr;
    SetupCheckBox* chkGamma_ = nullptr;
    QSlider* scrlRed_ = nullptr;
    QSlider* scrlGreen_ = nullptr;
    QSlider* scrlBlue_ = nullptr;
    QSlider* scrlAll_ = nullptr;
    QPushButton* cmdAbout_ = nullptr;
    QPushButton* cmdExit_ = nullptr;
    QPushButton* cmdContinue_ = nullptr;
    QLabel* lblLastError_ = nullptr;
};

} // namespace orvalis::viewer
