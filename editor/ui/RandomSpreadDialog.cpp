/*
 * Asks how many objects to scatter and between which heights, then does the placing itself. OK
 * runs place(), which collects the controls through choices() and calls SpreadObjects on the
 * document. Only success closes the dialog, so by the time it reports acceptance the document has
 * already been handled; Cancel closes it without calling SpreadObjects.
 */
#include "editor/ui/RandomSpreadDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include "editor/ui/Prompts.h"
#include "editor/ui/UiText.h"

namespace orvalis::editor {

namespace {
constexpr int kMaxObjects = 2000;
constexpr int kQuarterSteps = 1000;

QComboBox* AddRow(QDialog* parent, const char* caption, const char* name, int top) {
    auto* label = new QLabel(caption, parent);
    label->setWordWrap(true);
    label->setGeometry(10, top - 6, 214, 36);
    auto* combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->setGeometry(230, top, 77, 24);
    combo->setMaxVisibleItems(20);
    return combo;
}

// Offers 0 to 250 in steps of 0.25, which is 1001 entries because both ends are included; entry 10
// stands for 2.5.
void FillHeights(QComboBox* combo) {
    QStringList heights;
    heights.reserve(kQuarterSteps + 1);
    for (int k = 0; k <= kQuarterSteps; ++k) heights << ShortestNumber(k / 4.0);
    combo->addItems(heights);
    combo->setCurrentIndex(0);
}
} // namespace

RandomSpreadDialog::RandomSpreadDialog(LandscapeDocument& document, std::string meshFile, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::CustomizeWindowHint),
      document_(document), meshFile_(std::move(meshFile)) {
    setObjectName("frmRandomSpread");
    setWindowTitle("Random Object Placement");
    setFixedSize(317, 175);

    Combo1_ = AddRow(this, "Number Of Objects to Add to Landscape:", "Combo1", 14);
    QStringList counts;
    // The list starts at 1, so index 0 means one object, and the index is always one less than the
    // count.
    for (int n = 1; n <= kMaxObjects; ++n) counts << QString::number(n);
    Combo1_->addItems(counts);
    Combo1_->setCurrentIndex(0);
    Combo2_ = AddRow(this, "Objects Not To Be Placed Above:", "Combo2", 48);
    FillHeights(Combo2_);
    Combo3_ = AddRow(this, "Objects Not To Be Placed Below:", "Combo3", 80);
    FillHeights(Combo3_);

    Check1_ = new QCheckBox("Never Below Sea Level", this);
    Check1_->setObjectName("Check1");
    Check1_->setChecked(true);
    Check1_->setGeometry(10, 112, 220, 22);

    auto* ok = new QPushButton("OK", this);
    ok->setObjectName("OKButton");
    ok->setDefault(true);
    ok->setGeometry(146, 142, 77, 26);
    connect(ok, &QPushButton::clicked, this, &RandomSpreadDialog::place);
    auto* cancel = new QPushButton("Cancel", this);
    cancel->setObjectName("CancelButton");
    cancel->setGeometry(230, 142, 77, 26);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Values are read back from the displayed text, not from the indexes, so the entries must stay
// plain numbers. The conversions expect a point as the decimal separator whatever the system's
// locale.
SpreadChoices RandomSpreadDialog::choices() const {
    SpreadChoices c;
    c.count = Combo1_->currentText().toInt();
    // Combo2 holds the limit not to be placed above, Combo3 the one not to be placed below;
    // swapping them would invert the permitted band.
    c.upper = Combo2_->currentText().toFloat();
    c.lower = Combo3_->currentText().toFloat();
    c.neverBelowSeaLevel = Check1_->isChecked();
    c.meshFile = meshFile_;
    return c;
}

void RandomSpreadDialog::place() {
    const SpreadChoices c = choices();
    const Result<int32_t> placed = SpreadObjects(document_, c);
    if (!placed) {
        // Limits the wrong way round: the dialog stays open for the user to correct them.
        ShowNotice(this, QString::fromStdString(placed.error().description), kProgramTitle, QMessageBox::Critical);
        return;
    }
    // The number asked for and the number SpreadObjects returned are kept separately, and both are
    // set before accept() ends the dialog, so they are ready for the caller.
    requested_ = c.count;
    placed_ = *placed;
    accept();
}

} // namespace orvalis::editor
