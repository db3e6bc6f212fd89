/*
 * Edits the objects of a landscape document through a list, three sliders and a mesh file list.
 * Selecting a line runs showSelected(), which copies the entry into the controls; moving a slider
 * or choosing a mesh writes the other way, through beginChanges(). Both directions find their
 * object with selectedObject(), which parses its number from the list line. The panel keeps only
 * these text lines, not the objects, so setObjectLines() must supply new ones when objects come or
 * go.
 */
#include "editor/ui/ObjectPanel.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QStringListModel>
#include <cmath>

#include "editor/batch/RandomSpread.h"
#include "editor/ui/SliderRow.h"
#include "editor/ui/UiText.h"

namespace orvalis::editor {

namespace {
constexpr int kLeft = 8;
constexpr int kWidth = 185;
constexpr int kSettingsLeft = 8;
constexpr int kSettingsWidth = 169;
constexpr int kSliderWidth = 120;

QLabel* AddCaption(QWidget* parent, const char* text, int top, int width) {
    auto* label = new QLabel(text, parent);
    label->setGeometry(kSettingsLeft, top, width, 16);
    return label;
}
} // namespace

ObjectPanel::ObjectPanel(LandscapeDocument& document, EditorHost& host, QWidget* parent)
    : QGroupBox("Object Editor", parent), document_(document), host_(host) {
    setObjectName("Frame3");
    auto* caption = new QLabel("Please Select an Object to Edit:", this);
    caption->setGeometry(kLeft - 2, 20, kWidth + 4, 16);

    objectLines_ = new QStringListModel(this);
    lstObjects_ = new QListView(this);
    lstObjects_->setObjectName("lstObjects");
    lstObjects_->setModel(objectLines_);
    lstObjects_->setUniformItemSizes(true); // the view lays out one row, not every row
    lstObjects_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstObjects_->setSelectionMode(QAbstractItemView::SingleSelection);
    lstObjects_->setGeometry(kLeft, 38, kWidth, 74);
    connect(lstObjects_->selectionModel(), &QItemSelectionModel::selectionChanged, this, &ObjectPanel::showSelected);
    // Clicking the line that is already selected changes no selection and so emits no
    // selectionChanged; this connection makes such a click load the entry's present values again.
    connect(lstObjects_, &QListView::clicked, this, &ObjectPanel::showSelected);

    auto* cmdObjNew = new QPushButton("&New", this);
    cmdObjNew->setObjectName("cmdObjNew");
    cmdObjNew->setGeometry(kLeft, 116, 90, 26);
    connect(cmdObjNew, &QPushButton::clicked, this, &ObjectPanel::addObject);
    auto* cmdObjDelete = new QPushButton("&Delete", this);
    cmdObjDelete->setObjectName("cmdObjDelete");
    cmdObjDelete->setGeometry(kLeft + 95, 116, 90, 26);
    connect(cmdObjDelete, &QPushButton::clicked, this, &ObjectPanel::deleteSelected);

    buildSettingsFrame();
}

// Each MakeSlider() call hands its value label back through the same `label` variable, so
// placeSlider() has to run before the next slider is made.
void ObjectPanel::buildSettingsFrame() {
    auto* frame = new QGroupBox("Object Settings", this);
    frame->setObjectName("Frame5");
    frame->setGeometry(kLeft, 146, kWidth, 265);

    auto placeSlider = [](QSlider* slider, QLabel* label, int top) {
        slider->setGeometry(kSettingsLeft, top, kSliderWidth, 24);
        label->setGeometry(kSettingsLeft + kSliderWidth + 4, top, kSettingsWidth - kSliderWidth - 4, 20);
    };
    // Positions are kept on the sliders in quarter metres, so slider value 50 is 12.5 metres and
    // 2000 is 500.
    auto metres = [](int v) { return ShortestNumber(v / 4.0) + "m"; };
    QLabel* label = nullptr;

    AddCaption(frame, "Position:", 18, kSettingsWidth);
    sldObjPosX_ = MakeSlider(frame, {"sldObjPosX", "lblObjX", 0, 2000, 0, 50, 5}, label, metres);
    sldObjPosX_->setToolTip("X position (left to right)");
    placeSlider(sldObjPosX_, label, 34);
    sldObjPosY_ = MakeSlider(frame, {"sldObjPosY", "lblObjY", 0, 2000, 0, 50, 5}, label, metres);
    sldObjPosY_->setToolTip("Y position (top to bottom)");
    placeSlider(sldObjPosY_, label, 60);
    AddCaption(frame, "Scale:", 86, kSettingsWidth);
    // Slider value v means a scale of (v + 1) / 5: 0 gives 0.2, 4 gives 1 and 9 gives 2. The
    // offset keeps a scale of zero off the slider.
    sldObjScale_ = MakeSlider(frame, {"sldObjScale", "lblObjScale", 0, 9, 4, 1, 1}, label,
                              [](int v) { return ShortestNumber((v + 1) / 5.0) + "x"; });
    placeSlider(sldObjScale_, label, 102);

    // These handlers also run when showSelected() moves the sliders; storeIntoSelected() filters
    // those calls out. The inner lambdas capture nothing, which is what lets them convert to its
    // plain function pointer parameter.
    connect(sldObjPosX_, &QSlider::valueChanged, this,
            [this](int v) { storeIntoSelected([](ObjectEntry& e, int value) { e.x = float(value / 4.0); }, v); });
    connect(sldObjPosY_, &QSlider::valueChanged, this,
            [this](int v) { storeIntoSelected([](ObjectEntry& e, int value) { e.y = float(value / 4.0); }, v); });
    connect(sldObjScale_, &QSlider::valueChanged, this, [this](int v) {
        storeIntoSelected([](ObjectEntry& e, int value) { e.scale = float((value + 1) / 5.0); }, v);
    });

    AddCaption(frame, "File To use:", 130, kSettingsWidth);
    File1_ = new QListWidget(frame);
    File1_->setObjectName("File1");
    File1_->setGeometry(kSettingsLeft, 146, kSettingsWidth, 56);
    connect(File1_, &QListWidget::itemSelectionChanged, this, &ObjectPanel::chooseMesh);
    // Needed besides itemSelectionChanged: after another object is selected, clicking the file
    // that is still highlighted changes no selection, yet should assign that file to the new
    // object.
    connect(File1_, &QListWidget::itemClicked, this, &ObjectPanel::chooseMesh);

    txtObjFileName_ = new QLineEdit(frame);
    txtObjFileName_->setObjectName("txtObjFileName");
    txtObjFileName_->setReadOnly(true);
    txtObjFileName_->setAlignment(Qt::AlignCenter);
    txtObjFileName_->setStyleSheet("QLineEdit { background-color: rgb(192, 192, 192); }");
    txtObjFileName_->setGeometry(kSettingsLeft, 206, kSettingsWidth, 22);

    auto* cmdObjRefresh = new QPushButton("Refresh Display", frame);
    cmdObjRefresh->setObjectName("cmdObjRefresh");
    cmdObjRefresh->setGeometry(kSettingsLeft, 232, kSettingsWidth, 26);
    connect(cmdObjRefresh, &QPushButton::clicked, this, &ObjectPanel::refreshRequested);
}

// The old names are cleared before the folder is checked, so a missing folder does not leave the
// previous folder's files on show.
void ObjectPanel::showMeshFolder(const std::filesystem::path& meshFolder) {
    File1_->clear();
    const QDir folder(QString::fromStdString(meshFolder.string()));
    if (!folder.exists()) return;
    File1_->addItems(folder.entryList({"*.x"}, QDir::Files, QDir::Name | QDir::IgnoreCase));
}

void ObjectPanel::setObjectLines(const std::vector<std::string>& lines) {
    QStringList shown;
    shown.reserve(static_cast<qsizetype>(lines.size()));
    for (const std::string& line : lines) shown.append(QString::fromStdString(line));
    objectLines_->setStringList(shown); // a reset: the selection goes with the old lines
}

std::string ObjectPanel::selectedMeshFile() const {
    const QList<QListWidgetItem*> chosen = File1_->selectedItems();
    return chosen.isEmpty() ? std::string() : chosen.constFirst()->text().toStdString();
}

// For "Object: 12", mid(8) skips the eight characters of the prefix and leaves "12". Text that is
// not a number converts to 0, which reads as no selection. Real objects therefore have to be
// numbered from 1, and callers must test for 0 before indexing.
int32_t ObjectPanel::selectedObject() const {
    const QModelIndexList chosen = lstObjects_->selectionModel()->selectedIndexes();
    if (chosen.isEmpty()) return 0;
    // The number is read back from the line, after "Object: ".
    const int32_t n =
        RoundedWithin(chosen.constFirst().data().toString().mid(8).toDouble(), 0, document_.ObjectCount());
    // A line can outlast its object until the list is refreshed, so a number past the end of
    // Objects() counts as no selection.
    return n < static_cast<int32_t>(document_.Objects().size()) ? n : 0;
}

void ObjectPanel::addObject() {
    document_.AddObject();
    document_.RefreshObjectList(host_);
}

// The number is taken before the deletion, while the list line still matches the document; the
// refresh then brings the lines up to date.
void ObjectPanel::deleteSelected() {
    const int32_t n = selectedObject();
    if (n == 0) return;
    document_.DeleteObject(n);
    document_.RefreshObjectList(host_);
}

// Applies the inverse of the slider formulas: x = 12.5 gives slider value 50, and scale 1 gives 1
// * 5 - 1 = 4. An x of 10.1 gives 40.4 and shows as 40, but the entry keeps 10.1.
void ObjectPanel::showSelected() {
    const int32_t n = selectedObject();
    if (n == 0) return;
    const ObjectEntry& entry = document_.Objects()[n];
    // Showing an object must not change it: values outside the sliders' steps or ranges stay as
    // they are until the user moves a slider.
    showingSelection_ = true;
    // setValue() emits valueChanged before it returns, so the flag must be up across all three
    // calls. Otherwise the rounded slider value would be written over the entry being shown.
    sldObjPosX_->setValue(RoundedWithin(entry.x * 4.0, sldObjPosX_->minimum(), sldObjPosX_->maximum()));
    sldObjPosY_->setValue(RoundedWithin(entry.y * 4.0, sldObjPosY_->minimum(), sldObjPosY_->maximum()));
    sldObjScale_->setValue(RoundedWithin(entry.scale * 5.0 - 1.0, sldObjScale_->minimum(), sldObjScale_->maximum()));
    txtObjFileName_->setText(QString::fromStdString(entry.meshFile));
    showingSelection_ = false;
}

// A refused name reaches neither the text box nor the object. An accepted one is shown even when
// no object is selected, and is written to an object only if there is one.
void ObjectPanel::chooseMesh() {
    const std::string name = selectedMeshFile();
    if (name.empty()) return;
    if (const auto refusal = MeshNameRefusal(name)) {
        host_.showMessage(refusal->description, "ridgewright", MessageIcon::Critical);
        return;
    }
    txtObjFileName_->setText(QString::fromStdString(name));
    const int32_t n = selectedObject();
    if (n == 0) return;
    auto changes = document_.beginChanges();
    changes.object(n).meshFile = name;
}

// Shared by the three sliders: `store` picks the field and converts the value, while this method
// finds the object and opens the change. With no object selected, moving a slider has no effect on
// the document.
void ObjectPanel::storeIntoSelected(void (*store)(ObjectEntry&, int), int value) {
    if (showingSelection_) return;
    const int32_t n = selectedObject();
    if (n == 0) return;
    auto changes = document_.beginChanges();
    store(changes.object(n), value);
}

} // namespace orvalis::editor
