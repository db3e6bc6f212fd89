/*
 * Builds the setup window, fills it from the settings store and the hardware probe, and turns the
 * user's choices into engine options. The constructor runs BuildWindow, ConnectHandlers and
 * LoadSequence in that order: the handlers need the controls to exist, and loading relies on the
 * handlers to enable dependent boxes and update labels. List rows double as indexes into the
 * device, mode and landscape lists, and those numbers are what the Configuration stores.
 * OnContinue hands the choices to the engine first and saves them only when they were accepted;
 * outcome_ carries the way the window was closed back to Run.
 */
#include "viewer/setup/frmSetup.h"

#include <algorithm>

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSlider>
#include <QTabWidget>
#include <QVBoxLayout>

#include "viewer/render/clsGraphics.h"
#include "viewer/runtime/clsDebug.h"
#include "viewer/setup/SetupCheckBox.h"
#include "viewer/setup/TitlePicture.h"
#include "viewer/setup/frmAbout.h"
#include "viewer/setup/frmProgress.h"

namespace orvalis::viewer {

namespace {

constexpr int kIndent = 20;

QLabel* Caption(const QString& text, QWidget* parent) { return new QLabel(text, parent); }

// Puts the child in a holder with a left margin, to show that it depends on the box above it. The
// layout makes the holder the child's parent; the holder itself gets a parent when the caller adds
// it to a layout. The child can still be enabled and disabled on its own.
QWidget* Indented(QWidget* child) {
    auto* holder = new QWidget;
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(kIndent, 0, 0, 0);
    row->addWidget(child);
    return holder;
}

} // namespace

frmSetup::frmSetup(clsGraphics& engine, QSettings& store, std::filesystem::path programFolder,
                   HardwareProvider& provider, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      engine_(engine), store_(store), programFolder_(std::move(programFolder)) {
    // Both callbacks get their defaults before the window is built, so a caller can replace them
    // as soon as the constructor returns, but not for anything that happens during loading.
    ShowRefusal = [this](const QString& text) { QMessageBox::warning(this, windowTitle(), text); };
    ShowAbout = [this] {
        frmAbout about(this);
        about.Run();
    };
    BuildWindow();
    ConnectHandlers();
    LoadSequence(provider);
}

frmSetup::~frmSetup() = default;

void frmSetup::ShowLastError(const QString& line) {
    lblLastError_->setText(line);
    // The size is worked out again after the label appears or goes, as the window cannot be
    // resized by hand to make room for a long line.
    lblLastError_->setVisible(!line.isEmpty());
    adjustSize();
}

// Asks isHidden rather than isVisible: before the window is on screen isVisible is false for the
// label too, and a line set ahead of Run would read as empty.
QString frmSetup::LastErrorShown() const { return lblLastError_->isHidden() ? QString() : lblLastError_->text(); }

bool frmSetup::ChooseLandscape(const QString& fileName) {
    // The first row that matches wins. Without a match the present selection stays as it was and
    // the caller learns of it from the false result.
    for (int row = 0; row < File1_->count(); ++row)
        if (File1_->item(row)->text().compare(fileName, Qt::CaseInsensitive) == 0) {
            File1_->setCurrentRow(row);
            return true;
        }
    return false;
}

SetupOutcome frmSetup::Run() {
    // Reset for each run, so an Exit from an earlier run does not linger. The close box ends exec
    // without passing through OnExit or OnContinue, and this value is then the one returned.
    outcome_ = SetupOutcome::Continue;
    exec();
    return outcome_;
}

void frmSetup::BuildWindow() {
    setObjectName("frmSetup");
    setWindowTitle("Orvalis Explorer Setup Window");
    auto* layout = new QVBoxLayout(this);
    // Keeps the window at the size its contents ask for and stops the user from resizing it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    tabSetup_ = new QTabWidget(this);
    tabSetup_->setObjectName("tabSetup");
    tabSetup_->setUsesScrollButtons(false);
    tabSetup_->setMinimumWidth(620);
    tabSetup_->addTab(new TitlePicture, "Orvalis");
    tabSetup_->addTab(BuildGraphicsTab(), "Graphics Settings");
    tabSetup_->addTab(new QWidget, "Audio Settings");
    tabSetup_->addTab(new QWidget, "Input Settings");
    tabSetup_->addTab(BuildGameplayTab(), "Gameplay settings");
    layout->addWidget(tabSetup_);

    auto* buttons = new QHBoxLayout;
    cmdAbout_ = new QPushButton("&About", this);
    cmdAbout_->setObjectName("cmdAbout");
    cmdExit_ = new QPushButton("&Exit", this);
    cmdExit_->setObjectName("cmdExit");
    cmdContinue_ = new QPushButton("&Continue", this);
    cmdContinue_->setObjectName("cmdContinue");
    cmdContinue_->setDefault(true);
    // Buttons in a dialog are auto-default unless told otherwise, and a focused one would then
    // take the Enter key. With this off, Enter goes to "&Continue" even while one of these two has
    // the focus.
    cmdAbout_->setAutoDefault(false);
    cmdExit_->setAutoDefault(false);
    buttons->addWidget(cmdAbout_);
    buttons->addStretch();
    buttons->addWidget(cmdExit_);
    buttons->addWidget(cmdContinue_);
    layout->addLayout(buttons);

    lblLastError_ = new QLabel(this);
    lblLastError_->setObjectName("lblLastError");
    lblLastError_->setWordWrap(true);
    lblLastError_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lblLastError_->setStyleSheet("color: #b00000");
    lblLastError_->hide();
    layout->addWidget(lblLastError_);

    // The size has to be settled before the centring below, which uses half of the window's own
    // rectangle as its offset.
    adjustSize();
    if (QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
}

QWidget* frmSetup::BuildGraphicsTab() {
    auto* tab = new QWidget;
    auto* grid = new QGridLayout(tab);
    grid->addWidget(Caption("Please Choose which device you want to use:", tab), 0, 0, 1, 3);
    lstRenderer_ = new QListWidget(tab);
    lstRenderer_->setObjectName("lstRenderer");
    lstRenderer_->setFixedHeight(72);
    grid->addWidget(lstRenderer_, 1, 0, 1, 3);
    lstResolution_ = new QListWidget(tab);
    lstResolution_->setObjectName("lstResolution");
    lstResolution_->setFixedHeight(128);
    // The list spans grid rows 2 to 4, which leaves the columns beside it for the two boxes in
    // rows 2 and 3.
    grid->addWidget(lstResolution_, 2, 0, 3, 1);
    chkHiResTex_ = new SetupCheckBox("Use High detail textures", "chkHiResTex", tab);
    chkFSAA_ = new SetupCheckBox("Enable full-scene anti aliasing", "chkFSAA", tab);
    grid->addWidget(chkHiResTex_, 2, 1, 1, 2);
    grid->addWidget(chkFSAA_, 3, 1, 1, 2);
    auto* depthRow = new QHBoxLayout;
    depthRow->addWidget(Caption("Draw Depth:", tab));
    scrlDrawDepth_ = new QSlider(Qt::Horizontal, tab);
    scrlDrawDepth_->setObjectName("scrlDrawDepth");
    scrlDrawDepth_->setRange(kMinDrawDepth, kMaxDrawDepth);
    scrlDrawDepth_->setSingleStep(1);
    scrlDrawDepth_->setPageStep(5);
    scrlDrawDepth_->setTickInterval(10);
    scrlDrawDepth_->setTickPosition(QSlider::TicksBelow);
    depthRow->addWidget(scrlDrawDepth_, 1);
    // Set from the slider after its range, so it starts with a value inside the range. The handler
    // that updates it is connected later and runs only on a change: if the stored depth equals the
    // slider's starting value, this text is the one that stays.
    lblDrawDepth_ = new QLabel(QString::number(scrlDrawDepth_->value()) + "m", tab);
    lblDrawDepth_->setObjectName("lblDrawDepth");
    lblDrawDepth_->setMinimumWidth(40);
    depthRow->addWidget(lblDrawDepth_);
    grid->addLayout(depthRow, 5, 0, 1, 3);

    tabOptions_ = new QTabWidget(tab);
    tabOptions_->setObjectName("tabOptions");
    tabOptions_->addTab(BuildRenderingTab(), "Rendering");
    tabOptions_->addTab(BuildEffectsTab(), "Texture/Effects");
    tabOptions_->addTab(BuildLightingTab(), "Gamma/Lighting");
    grid->addWidget(tabOptions_, 6, 0, 1, 3);
    return tab;
}

QWidget* frmSetup::BuildRenderingTab() {
    auto* tab = new QWidget;
    auto* column = new QVBoxLayout(tab);
    chkVSync_ = new SetupCheckBox("Use V-Sync", "chkVSync", tab);
    chkTrippleBuffer_ = new SetupCheckBox("Use Tripple Buffering", "chkTrippleBuffer", tab);
    chkFrameBufferClear_ = new SetupCheckBox("Force Frame Buffer Clear", "chkFrameBufferClear", tab);
    chkFog_ = new SetupCheckBox("Enable Fog", "chkFog", tab);
    chkRangeFog_ = new SetupCheckBox("Enable Range Based Fog", "chkRangeFog", tab);
    for (QWidget* w : {static_cast<QWidget*>(chkVSync_), static_cast<QWidget*>(chkTrippleBuffer_),
                       static_cast<QWidget*>(chkFrameBufferClear_), static_cast<QWidget*>(chkFog_)})
        column->addWidget(w);
    // Indented under the fog box because that box enables and disables it in ConnectHandlers.
    column->addWidget(Indented(chkRangeFog_));
    column->addStretch();
    return tab;
}

QWidget* frmSetup::BuildEffectsTab() {
    auto* tab = new QWidget;
    auto* column = new QVBoxLayout(tab);
    auto* filterRow = new QHBoxLayout;
    filterRow->addWidget(Caption("Filtering Method:", tab));
    cmbTexFilter_ = new QComboBox(tab);
    cmbTexFilter_->setObjectName("cmbTexFilter");
    // The position in this list is what gets stored as TextureFilter, 0 for point up to 2 for
    // anisotropic. Reordering the items would change the meaning of saved settings, and
    // kFilterLineCount has to match their number.
    cmbTexFilter_->addItems({"Point Filtering (Poor)", "Bilinear Filtering (Good)", "Anisotropic Filtering (Best)"});
    cmbTexFilter_->setCurrentIndex(0);
    filterRow->addWidget(cmbTexFilter_);
    filterRow->addStretch();
    column->addLayout(filterRow);
    chkTexBlending_ = new SetupCheckBox("Texture Blending", "chkTexBlending", tab);
    chkRenderSky_ = new SetupCheckBox("Render Sky", "chkRenderSky", tab);
    chkSafeTextures_ = new SetupCheckBox("Force Safe Texture Loading", "chkSafeTextures", tab);
    column->addWidget(chkTexBlending_);
    column->addWidget(chkRenderSky_);
    column->addWidget(chkSafeTextures_);
    column->addStretch();
    return tab;
}

QSlider* frmSetup::MakeGammaSlider(const char* name) {
    auto* slider = new QSlider(Qt::Horizontal);
    slider->setObjectName(name);
    // The range must come before the value: setValue clamps to the range in force, and a new
    // slider's range ends at 99. The upper end of 512 also keeps the value within the int16_t that
    // ChosenConfiguration casts it to.
    slider->setRange(1, 512);
    slider->setSingleStep(1);
    slider->setPageStep(25);
    slider->setTickInterval(25);
    slider->setTickPosition(QSlider::TicksBelow);
    slider->setValue(kGammaStart);
    slider->setEnabled(false); // they follow "Use Gamma Correction", unticked when the window opens
    return slider;
}

QWidget* frmSetup::BuildLightingTab() {
    auto* tab = new QWidget;
    auto* grid = new QGridLayout(tab);
    chkDynamicLighting_ = new SetupCheckBox("Allow dynamic lighting", "chkDynamicLighting", tab);
    // Runs while chkSpecular_ is still null. That does no harm because the handler that uses it is
    // connected only after all tabs are built.
    chkDynamicLighting_->SetState(BoxState::Ticked);
    chkSpecular_ = new SetupCheckBox("Specular Lighting", "chkSpecular", tab);
    chkAccurateSpecular_ = new SetupCheckBox("Hi-Accuracy Specular Lighting", "chkAccurateSpecular", tab);
    chkGamma_ = new SetupCheckBox("Use Gamma Correction", "chkGamma", tab);
    grid->addWidget(chkDynamicLighting_, 0, 0);
    grid->addWidget(chkSpecular_, 1, 0);
    grid->addWidget(Indented(chkAccurateSpecular_), 2, 0);
    grid->addWidget(chkGamma_, 3, 0);

    scrlRed_ = MakeGammaSlider("scrlRed");
    scrlGreen_ = MakeGammaSlider("scrlGreen");
    scrlBlue_ = MakeGammaSlider("scrlBlue");
    scrlAll_ = MakeGammaSlider("scrlAll");
    // One entry per grid row, 0 to 3, placed beside the four boxes in column 0. Adding the sliders
    // to the grid also gives them the tab as parent, since MakeGammaSlider creates them without
    // one.
    const struct {
        const char* caption;
        const char* name;
        QColor colour;
        QSlider* slider;
    } rows[] = {{"RED", "lblRed", Qt::red, scrlRed_},
                {"GREEN", "lblGreen", QColor(0, 160, 0), scrlGreen_},
                {"BLUE", "lblBlue", Qt::blue, scrlBlue_},
                {"ALL", "lblAll", QColor(Qt::black), scrlAll_}};
    int row = 0;
    for (const auto& r : rows) {
        auto* label = new QLabel(r.caption, tab);
        label->setObjectName(r.name);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, r.colour);
        label->setPalette(palette);
        grid->addWidget(label, row, 1);
        grid->addWidget(r.slider, row, 2);
        ++row;
    }
    grid->setColumnMinimumWidth(2, 140);
    return tab;
}

QWidget* frmSetup::BuildGameplayTab() {
    auto* tab = new QWidget;
    auto* column = new QVBoxLayout(tab);
    column->addWidget(Caption("Landscape to use:", tab));
    File1_ = new QListWidget(tab);
    File1_->setObjectName("File1");
    column->addWidget(File1_);
    return tab;
}

// Needs all controls built and must come before LoadSequence, whose changes to the lists, boxes
// and sliders are meant to reach these handlers.
void frmSetup::ConnectHandlers() {
    connect(lstRenderer_, &QListWidget::currentRowChanged, this, &frmSetup::OnRendererClick);
    // A greyed specular box leaves the accurate box as it is; only a clear tick or its absence
    // changes it. The handlers below differ in this: for them greyed counts as on.
    connect(chkSpecular_, &SetupCheckBox::StateChanged, this, [this](int state) {
        if (state == BoxState::Unticked)
            chkAccurateSpecular_->setEnabled(false);
        else if (state == BoxState::Ticked)
            chkAccurateSpecular_->setEnabled(true);
    });
    connect(chkDynamicLighting_, &SetupCheckBox::StateChanged, this,
            [this](int state) { chkSpecular_->setEnabled(state != BoxState::Unticked); });
    connect(chkGamma_, &SetupCheckBox::StateChanged, this, [this](int state) {
        for (QSlider* slider : {scrlRed_, scrlGreen_, scrlBlue_, scrlAll_})
            slider->setEnabled(state != BoxState::Unticked);
    });
    // The range fog box is also enabled or disabled by OnRendererClick, according to the chosen
    // adapter. Whichever of the two ran last decides.
    connect(chkFog_, &SetupCheckBox::StateChanged, this,
            [this](int state) { chkRangeFog_->setEnabled(state != BoxState::Unticked); });
    connect(scrlDrawDepth_, &QSlider::valueChanged, this,
            [this](int value) { lblDrawDepth_->setText(QString::number(value) + "m"); });
    // Works one way only: moving this slider sets the three colours to its value, while moving a
    // colour leaves it alone, so the colours can still be set apart afterwards. Its own value is
    // not part of the Configuration.
    connect(scrlAll_, &QSlider::valueChanged, this, [this](int value) {
        for (QSlider* slider : {scrlRed_, scrlGreen_, scrlBlue_}) slider->setValue(value);
    });
    connect(cmdContinue_, &QPushButton::clicked, this, &frmSetup::OnContinue);
    connect(cmdExit_, &QPushButton::clicked, this, &frmSetup::OnExit);
    connect(cmdAbout_, &QPushButton::clicked, this, &frmSetup::OnAbout);
}

// Fills the lists first and selects rows afterwards, since a stored row means nothing in an empty
// list. Runs inside the constructor, so a first start with a probe holds the constructor until the
// probe is done.
void frmSetup::LoadSequence(HardwareProvider& provider) {
    hardware_ = ReadHardwareSection(store_);
    if (!hardware_.HavePerformedTest) {
        // The lambda holds its own shared pointer, which keeps the log object alive throughout the
        // probe. Without a log object the probe's lines are dropped.
        std::shared_ptr<clsDebug> debug = engine_.State().Debug;
        const ProbeLog log = [debug](const std::string& line) {
            if (debug) debug->WriteToLog(line);
        };
        RunHardwareTest(provider, store_, log, this);
        // The section the probe returned is not used; it is read back from the store, so the
        // window works with what the store holds.
        hardware_ = ReadHardwareSection(store_);
    }
    const Configuration stored = ReadConfiguration(store_);

    devices_ = BuildDeviceList(hardware_);
    // Adds one row per device in the same order, which is what lets OnRendererClick use the row as
    // an index into devices_.
    for (const DeviceEntry& device : devices_) lstRenderer_->addItem(QString::fromStdString(device.text));
    primaryModes_ = BuildModeList(hardware_.Primary);
    secondaryModes_ = BuildModeList(hardware_.Secondary);

    landscapeFolder_ = LandscapeFolder(programFolder_);
    for (const std::string& name : ListLandscapes(landscapeFolder_)) File1_->addItem(QString::fromStdString(name));

    if (!devices_.empty()) {
        // Leaving row -1 also triggers OnRendererClick, which sets the range fog box for the
        // adapter. The next line indexes devices_ with the current row unchecked, so LineOrFirst
        // has to return a row inside the list.
        lstRenderer_->setCurrentRow(LineOrFirst(stored.Renderer, devices_.size()));
        FillResolutionList(devices_[static_cast<size_t>(lstRenderer_->currentRow())].isPrimary ? 1 : 2);
    }

    // Has to follow the device selection: FillResolutionList clears this list and selects row 0,
    // so a mode restored earlier would be lost.
    if (lstResolution_->count() > 0)
        lstResolution_->setCurrentRow(LineOrFirst(stored.Resolution, static_cast<size_t>(lstResolution_->count())));
    scrlDrawDepth_->setValue(stored.DrawDepth);
    if (File1_->count() > 0) File1_->setCurrentRow(LineOrFirst(stored.Landscape, static_cast<size_t>(File1_->count())));

    chkRangeFog_->SetState(stored.RangeFog);
    chkHiResTex_->SetState(stored.HiResTextures);
    chkFSAA_->SetState(stored.FSAA);
    chkVSync_->SetState(stored.VSync);
    chkTrippleBuffer_->SetState(stored.TrippleBuffer);
    chkTexBlending_->SetState(stored.TextureBlending);
    chkRenderSky_->SetState(stored.RenderSky);
    chkFog_->SetState(stored.RenderFog);
    chkFrameBufferClear_->SetState(stored.FrameBufferClear);
    chkSpecular_->SetState(stored.SpecularLighting);
    chkAccurateSpecular_->SetState(stored.AccurateSpecularLighting);
    cmbTexFilter_->setCurrentIndex(LineOrFirst(stored.TextureFilter, kFilterLineCount));
    chkSafeTextures_->SetState(stored.SafeTextures);

    // Settles the accurate box from the specular state just loaded, without depending on whether
    // SetState raised StateChanged. As in the handler, a greyed state changes nothing.
    if (chkSpecular_->State() == BoxState::Ticked)
        chkAccurateSpecular_->setEnabled(true);
    else if (chkSpecular_->State() == BoxState::Unticked)
        chkAccurateSpecular_->setEnabled(false);
}

void frmSetup::OnRendererClick() {
    const int row = lstRenderer_->currentRow();
    // The row is -1 when no line is current, for instance in an empty list.
    if (row < 0 || static_cast<size_t>(row) >= devices_.size()) return;
    if (devices_[static_cast<size_t>(row)].isPrimary) {
        FillResolutionList(1);
        chkRangeFog_->setEnabled(hardware_.Primary.RangeBasedFog);
    } else {
        FillResolutionList(2);
        chkRangeFog_->setEnabled(hardware_.Secondary.RangeBasedFog);
    }
}

// Adapter 1 is the primary; any other number takes the secondary. Changing the device therefore
// drops the chosen mode and goes back to the first line, since the two adapters have separate mode
// lists.
void frmSetup::FillResolutionList(int adapter) {
    const std::vector<ModeEntry>& modes = adapter == 1 ? primaryModes_ : secondaryModes_;
    const AdapterScanResult& scan = adapter == 1 ? hardware_.Primary : hardware_.Secondary;
    lstResolution_->clear();
    for (const ModeEntry& mode : modes) lstResolution_->addItem(QString::fromStdString(ModeLineText(mode)));
    // The box's present enabled state is one of the inputs here, beside the modes and the scan of
    // the adapter.
    chkFSAA_->setEnabled(AntiAliasingAvailable(modes, scan, chkFSAA_->isEnabled()));
    if (lstResolution_->count() > 0) lstResolution_->setCurrentRow(0);
}

// Reads the controls as they stand, disabled ones included: a range fog box that is ticked but
// disabled is still reported as ticked. A list without a current row gives -1.
Configuration frmSetup::ChosenConfiguration() const {
    Configuration c;
    c.Renderer = lstRenderer_->currentRow();
    c.Resolution = lstResolution_->currentRow();
    c.DrawDepth = scrlDrawDepth_->value();
    c.Landscape = File1_->currentRow();
    c.RangeFog = chkRangeFog_->State();
    c.HiResTextures = chkHiResTex_->State();
    c.FSAA = chkFSAA_->State();
    c.VSync = chkVSync_->State();
    c.TrippleBuffer = chkTrippleBuffer_->State();
    c.TextureBlending = chkTexBlending_->State();
    c.RenderSky = chkRenderSky_->State();
    c.RenderFog = chkFog_->State();
    c.FrameBufferClear = chkFrameBufferClear_->State();
    c.SpecularLighting = chkSpecular_->State();
    c.AccurateSpecularLighting = chkAccurateSpecular_->State();
    c.TextureFilter = cmbTexFilter_->currentIndex();
    c.SafeTextures = chkSafeTextures_->State();
    c.GammaCorrection = chkGamma_->State();
    c.GammaRed = static_cast<int16_t>(scrlRed_->value());
    c.GammaGreen = static_cast<int16_t>(scrlGreen_->value());
    c.GammaBlue = static_cast<int16_t>(scrlBlue_->value());
    return c;
}

void frmSetup::OnContinue() {
    Configuration c = ChosenConfiguration();
    // The list was read when the window opened; find the chosen file in hmp/ as it is now.
    if (QListWidgetItem* item = File1_->currentItem()) {
        // The Configuration holds a line number, not a name, and HandOverOptions is given the
        // folder. If the chosen file was in row 1 and another file is now listed ahead of it, the
        // number has to become 2 or a different landscape would be loaded. The comparison is
        // exact, unlike the one in ChooseLandscape.
        const std::vector<std::string> now = ListLandscapes(landscapeFolder_);
        const auto found = std::find(now.begin(), now.end(), item->text().toStdString());
        if (found == now.end()) {
            ShowRefusal("The chosen landscape \"" + item->text() + "\" is no longer in the hmp folder.");
            return;
        }
        c.Landscape = static_cast<int32_t>(found - now.begin());
    }
    // On refusal the window stays open with the engine's options and the store untouched, so the
    // user can choose again.
    auto handed = HandOverOptions(c, hardware_, programFolder_);
    if (!handed) {
        ShowRefusal(QString::fromStdString(handed.error().description));
        return;
    }
    engine_.SetOptions(std::move(*handed));
    // Saves c with the landscape line just looked up, which can differ from the row shown in the
    // list.
    WriteConfiguration(store_, c);
    // Writes the settings out now instead of leaving it to QSettings to do so later.
    store_.sync();
    outcome_ = SetupOutcome::Continue;
    accept();
}

void frmSetup::OnExit() {
    // Must be set before done, which ends exec and lets Run return the outcome.
    outcome_ = SetupOutcome::Exit;
    done(QDialog::Rejected);
}

void frmSetup::OnAbout() {
    if (ShowAbout) ShowAbout();
}

void frmSetup::keyPressEvent(QKeyEvent* event) {
    // QDialog would treat Escape as a plain reject, and Run would then return Continue. Going
    // through the button makes Escape mean Exit.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        cmdExit_->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace orvalis::viewer
