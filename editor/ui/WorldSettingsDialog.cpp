/*
 * Builds the dialog's controls from top to bottom, then moves the world settings through them in
 * both directions. Each layout helper takes the height where it starts and returns the height
 * where the next one goes, so the order of the calls is the order on screen. Once the controls and
 * their connections exist, load() copies the settings into them, and from then on an edit changes
 * just the controls, the swatches and the water level label. apply() checks the sky names, builds
 * a complete record and assigns it through the reference taken by the constructor, so the caller's
 * settings must outlive the dialog. Cancel closes the dialog without writing to that reference.
 */
#include "editor/ui/WorldSettingsDialog.h"

#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

#include "editor/ui/Prompts.h"
#include "editor/ui/UiText.h"
#include "shared/FileName.h"

namespace orvalis::editor {

namespace {
// Pixels. The content runs from 10 to 10 + 294 = 304, which leaves the same margin of 10 in the
// 314 wide window; a swatch at 255 with its width of 49 ends at 304 too.
constexpr int kLeft = 10;
constexpr int kWidth = 294;
constexpr int kRowPitch = 22;
constexpr int kSwatchLeft = 255;

// The range starts at 0 and setValue() clamps to it, which load() relies on. The parent owns the
// slider.
QSlider* MakeSettingSlider(QWidget* parent, const char* name, int maximum) {
    auto* slider = new QSlider(Qt::Horizontal, parent);
    slider->setObjectName(name);
    slider->setRange(0, maximum);
    slider->setTickPosition(QSlider::TicksBelow);
    slider->setTickInterval(10);
    slider->setPageStep(5);
    slider->setSingleStep(1);
    return slider;
}

QFrame* MakeSwatch(QWidget* parent, const char* name, int top, int height) {
    auto* swatch = new QFrame(parent);
    swatch->setObjectName(name);
    swatch->setFrameStyle(QFrame::Box | QFrame::Plain);
    // Without this the frame would not fill itself with the Window colour that Paint() sets.
    swatch->setAutoFillBackground(true);
    swatch->setGeometry(kSwatchLeft, top, 49, height);
    return swatch;
}

// palette() gives a read-only reference, so a copy is changed and set back, which also makes the
// frame repaint.
void Paint(QFrame* swatch, const QColor& colour) {
    QPalette palette = swatch->palette();
    palette.setColor(QPalette::Window, colour);
    swatch->setPalette(palette);
}

// Loses nothing on the colour sliders, whose range is 0..255; a slider with a larger maximum would
// wrap.
uint8_t Byte(const QSlider* slider) { return static_cast<uint8_t>(slider->value()); }
} // namespace

WorldSettingsDialog::WorldSettingsDialog(WorldSettings& settings, std::filesystem::path textureFolder, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::CustomizeWindowHint),
      settings_(settings), textureFolder_(std::move(textureFolder)) {
    setObjectName("frmWrldSettings");
    setWindowTitle("World Settings");
    setFixedSize(314, 507);

    // With the current sizes the tops run 28 for the fog sliders, 120 for water colour, 234 for
    // level, 284 for roughness and 334 for the sky boxes, and the buttons end at 478 of 507. A
    // taller section pushes down what follows it, and the fixed height has to grow with it.
    int top = addSection(8, "World Fog Colour:");
    fogSwatch_ = MakeSwatch(this, "Picture1", top, 57);
    // Three entries fill arrays of four, so the last name is null; the count of 3 keeps the loop
    // from reaching it and leaves fog_[3] null.
    top = addColourSliders(top, {"sldFogRed", "sldFogGreen", "sldFogBlue"}, {"R:", "G:", "B:"},
                           {QColor(255, 0, 0), QColor(0, 128, 0), QColor(0, 0, 255)}, fog_, 3);
    top = addSection(top + 6, "World Water Colour:");
    waterSwatch_ = MakeSwatch(this, "Picture2", top, 81);
    top = addColourSliders(top, {"sldWaterAlpha", "sldWaterRed", "sldWaterGreen", "sldWaterBlue"},
                           {"A:", "R:", "G:", "B:"},
                           {QColor(0, 0, 0), QColor(255, 0, 0), QColor(0, 128, 0), QColor(0, 0, 255)}, water_, 4);
    // fog_[3] has no slider, hence the null check.
    for (QSlider* slider : fog_)
        if (slider) connect(slider, &QSlider::valueChanged, this, &WorldSettingsDialog::refreshFogSwatch);
    // Starts at 1 because alpha, at index 0, plays no part in the swatch.
    for (int i = 1; i < 4; ++i)
        connect(water_[i], &QSlider::valueChanged, this, &WorldSettingsDialog::refreshWaterSwatch);

    top = addSection(top + 6, "World Water Level:");
    sldWaterLevel_ = MakeSettingSlider(this, "sldWaterLevel", 254);
    sldWaterLevel_->setGeometry(kLeft, top, 230, 24);
    // The text has to be right from the start: a loaded level of 0 leaves the slider where it is,
    // so valueChanged does not fire.
    auto* lblSeaLevel = new QLabel("0m", this);
    lblSeaLevel->setObjectName("lblSeaLevel");
    lblSeaLevel->setGeometry(kLeft + 238, top + 2, 56, 18);
    connect(sldWaterLevel_, &QSlider::valueChanged, lblSeaLevel,
            [lblSeaLevel](int v) { lblSeaLevel->setText(QString::number(v) + "m"); });

    top = addSection(top + 30, "World Water Roughness:");
    // The slider counts tenths: 35 stands for a roughness of 3.5.
    sldWaterRough_ = MakeSettingSlider(this, "sldWaterRough", 100);
    sldWaterRough_->setGeometry(kLeft, top, 230, 24);

    top = addSkyBoxes(addSection(top + 30, "Sky Textures:"));

    auto* apply = new QPushButton("&Apply", this);
    apply->setObjectName("Command2");
    // Enter in a text box applies. Cancel and the Browse buttons turn autoDefault off so that they
    // do not take over the default when they have the focus.
    apply->setDefault(true);
    apply->setGeometry(kLeft + kWidth - 2 * 80 - 6, top + 14, 80, 26);
    connect(apply, &QPushButton::clicked, this, &WorldSettingsDialog::apply);
    auto* cancel = new QPushButton("&Cancel", this);
    cancel->setObjectName("Command1");
    cancel->setAutoDefault(false);
    cancel->setGeometry(kLeft + kWidth - 80, top + 14, 80, 26);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // Comes last, because it writes to the controls made above and relies on the connections to
    // update the label and swatches.
    load();
}

int WorldSettingsDialog::addSection(int top, const char* caption) {
    // The first section, at 8, gets no line above it. The others are placed at least 6 below the
    // previous controls, which leaves room for the line at top - 4.
    if (top > 8) {
        auto* line = new QFrame(this);
        line->setFrameStyle(QFrame::HLine | QFrame::Sunken);
        line->setGeometry(kLeft, top - 4, kWidth, 2);
    }
    auto* label = new QLabel(caption, this);
    label->setGeometry(kLeft, top, kWidth, 16);
    return top + 20;
}

// Fills the first `count` entries of `sliders`, leaves the rest alone and returns the top below
// the last row. `count` must not exceed 4, the size of the arrays.
int WorldSettingsDialog::addColourSliders(int top, const std::array<const char*, 4>& names,
                                          const std::array<const char*, 4>& captions,
                                          const std::array<QColor, 4>& colours, std::array<QSlider*, 4>& sliders,
                                          int count) {
    QFont captionFont("Verdana", 9);
    captionFont.setBold(true);
    for (int i = 0; i < count; ++i, top += kRowPitch) {
        auto* caption = new QLabel(captions[i], this);
        caption->setFont(captionFont);
        QPalette palette = caption->palette();
        palette.setColor(QPalette::WindowText, colours[i]);
        caption->setPalette(palette);
        caption->setGeometry(kLeft, top, 22, 20);
        sliders[i] = MakeSettingSlider(this, names[i], 255);
        // 255 - 10 - 32 = 213 wide from 34, so the slider ends at 247, 8 short of the swatch.
        sliders[i]->setGeometry(kLeft + 24, top, kSwatchLeft - kLeft - 32, 22);
    }
    return top;
}

// The row index is also the index into SkyTextureNames that load() and apply() use, so the order
// of these arrays decides which side a name belongs to.
int WorldSettingsDialog::addSkyBoxes(int top) {
    const char* names[] = {"txt0090", "txt90180", "txt180270", "txt270360"};
    const char* browseNames[] = {"Command3", "Command4", "Command5", "Command6"};
    const char* sides[] = {"0-90°", "90-180°", "180-270°", "270-360°"};
    QFont boxFont("Verdana");
    boxFont.setPointSizeF(8.25);
    for (int i = 0; i < 4; ++i, top += 26) {
        sky_[i] = new QLineEdit(this);
        sky_[i]->setObjectName(names[i]);
        sky_[i]->setFont(boxFont);
        sky_[i]->setToolTip(QString("Sky texture for %1").arg(QString::fromUtf8(sides[i])));
        sky_[i]->setGeometry(kLeft, top, kWidth - 84, 22);
        auto* button = new QPushButton("Browse", this);
        button->setObjectName(browseNames[i]);
        button->setAutoDefault(false);
        button->setGeometry(kLeft + kWidth - 78, top, 78, 22);
        // The click comes long after the loop has ended, so the lambda takes its own copy of the
        // pointer.
        QLineEdit* box = sky_[i];
        connect(button, &QPushButton::clicked, this, [this, box] { browse(box); });
    }
    return top;
}

void WorldSettingsDialog::load() {
    // Values read from a package may lie outside the sliders' ranges; the sliders show them
    // clamped, and the record keeps them unless the user applies.
    const uint8_t fog[] = {settings_.fogRed, settings_.fogGreen, settings_.fogBlue};
    for (int i = 0; i < 3; ++i) fog_[i]->setValue(fog[i]);
    // Called directly because a slider already at the loaded value sends no signal: black would
    // otherwise leave the swatch unpainted.
    refreshFogSwatch();
    const uint8_t water[] = {settings_.waterAlpha, settings_.waterRed, settings_.waterGreen, settings_.waterBlue};
    for (int i = 0; i < 4; ++i) water_[i]->setValue(water[i]);
    refreshWaterSwatch();
    // A level of 300 shows as 254 and one of 12.4 as 12; Apply then writes the shown number.
    sldWaterLevel_->setValue(RoundedWithin(settings_.WaterLevel, 0, sldWaterLevel_->maximum()));
    // Scaled to tenths and rounded: 3.47 becomes 34.7, shows as 35, and Apply would store 3.5.
    sldWaterRough_->setValue(RoundedWithin(settings_.WaterRoughness * 10.0, 0, sldWaterRough_->maximum()));
    for (int i = 0; i < 4; ++i) sky_[i]->setText(QString::fromStdString(settings_.SkyTextureNames[i]));
}

void WorldSettingsDialog::refreshFogSwatch() {
    Paint(fogSwatch_, QColor(fog_[0]->value(), fog_[1]->value(), fog_[2]->value()));
}

void WorldSettingsDialog::refreshWaterSwatch() {
    Paint(waterSwatch_, QColor(water_[1]->value(), water_[2]->value(), water_[3]->value()));
}

void WorldSettingsDialog::browse(QLineEdit* box) {
    const QString folder = QString::fromStdString(textureFolder_.string());
    const QString path = AskForFile(this, {"Load a Texture",
                                           folder,
                                           {"JPEG (*.jpg)", "TGA (*.tga)", "Bitmap (*.bmp)"},
                                           "tga",
                                           FileDialogMode::OpenExisting});
    if (path.isEmpty()) return; // a cancelled dialog leaves the name as it was
    // Keeps the name without its folder, the form skyNamesAreBare() asks for.
    box->setText(QFileInfo(path).fileName());
}

// The viewer looks each sky texture up in its own texture folder: a name with a folder in it would
// lead out of it, and the package it is saved in could not be opened again.
bool WorldSettingsDialog::skyNamesAreBare() {
    for (QLineEdit* box : sky_) {
        const std::string name = box->text().toStdString();
        // An empty box passes, so a side may go without a texture name.
        if (name.empty() || IsBareFileName(name)) continue;
        ShowNotice(this, QString("The sky texture \"%1\" is not a file name without a folder.").arg(box->text()),
                   kProgramTitle, QMessageBox::Warning);
        // Stops at the first name that fails, with its text selected for retyping; later boxes are
        // checked on the next Apply.
        box->setFocus();
        box->selectAll();
        return false;
    }
    return true;
}

void WorldSettingsDialog::apply() {
    if (!skyNamesAreBare()) return; // the dialog stays open with the name to mend
    // Starts from the current record so that any field without a control here keeps its value.
    WorldSettings updated = settings_;
    updated.fogRed = Byte(fog_[0]);
    updated.fogGreen = Byte(fog_[1]);
    updated.fogBlue = Byte(fog_[2]);
    updated.waterAlpha = Byte(water_[0]);
    updated.waterRed = Byte(water_[1]);
    updated.waterGreen = Byte(water_[2]);
    updated.waterBlue = Byte(water_[3]);
    updated.WaterLevel = static_cast<float>(sldWaterLevel_->value());
    updated.WaterRoughness = static_cast<float>(sldWaterRough_->value() / 10.0);
    for (int i = 0; i < 4; ++i) updated.SkyTextureNames[i] = sky_[i]->text().toStdString();
    // One assignment after the names have passed, so the caller sees either the old record or the
    // complete new one.
    settings_ = updated;
    accept();
}

} // namespace orvalis::editor
