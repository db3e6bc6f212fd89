/*
 * Lets the user pick the metre range and region of a raster import while seeing the heights that
 * result. The constructor builds the widgets, then reads the file with default options to fill
 * them. Later edits go through refreshPreview(), which reads the file again with options() and
 * shows either the new picture or the error. Heights are not kept between reads.
 */
#include "editor/ui/ImportHeightsDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include <limits>

namespace orvalis::editor {

namespace {
constexpr int kPreviewSide = 250;

QString Metres(double value) { return QString::number(value, 'f', 1) + " m"; }

// A width of zero or less stands for a raster without a georeference, so no size is printed for
// it.
QString CellSize(const RasterFacts& facts) {
    if (facts.cellWidthMetres <= 0.0) return "unknown (no georeference)";
    QString text = Metres(facts.cellWidthMetres) + " x " + Metres(facts.cellHeightMetres);
    if (facts.geographic) text += " (at its middle latitude)";
    return text;
}

// Adding 0.5 before the cast rounds to the nearest grey: 127.6 becomes 128.1 and is stored as 128.
// The heights must already lie in 0..255, because the cast to uchar does not clamp, and the vector
// must cover the whole kGrid x kGrid grid.
QImage PreviewOf(const std::vector<float>& heights) {
    QImage image(kGrid, kGrid, QImage::Format_Grayscale8);
    for (int y = 0; y < kGrid; ++y)
        for (int x = 0; x < kGrid; ++x) image.scanLine(y)[x] = static_cast<uchar>(heights[CellIndex(x, y)] + 0.5f);
    return image.scaled(kPreviewSide, kPreviewSide, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QDoubleSpinBox* MetreBox(const QString& name) {
    auto* box = new QDoubleSpinBox;
    box->setObjectName(name);
    box->setDecimals(2);
    box->setRange(-1.0e9, 1.0e9);
    box->setSuffix(" m");
    return box;
}
} // namespace

ImportHeightsDialog::ImportHeightsDialog(std::filesystem::path path, QWidget* parent)
    : QDialog(parent), path_(std::move(path)) {
    setWindowTitle("Import Heights");
    source_ = new QLabel;
    source_->setObjectName("lblSource");
    cells_ = new QLabel;
    cells_->setObjectName("lblCellSize");
    range_ = new QLabel;
    range_->setObjectName("lblRange");
    low_ = MetreBox("txtLow");
    high_ = MetreBox("txtHigh");
    square_ = new QCheckBox("Largest centred square");
    square_->setObjectName("chkSquare");
    preview_ = new QLabel;
    preview_->setObjectName("picPreview");
    preview_->setFixedSize(kPreviewSide, kPreviewSide);

    auto* form = new QFormLayout;
    form->addRow("Source:", source_);
    form->addRow("Cell size:", cells_);
    form->addRow("Data range:", range_);
    form->addRow("Height 0 at:", low_);
    form->addRow("Height 255 at:", high_);
    form->addRow(square_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* columns = new QHBoxLayout;
    columns->addLayout(form);
    columns->addWidget(preview_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addWidget(buttons);

    NullEditorHost host;
    auto first = ReadImportHeights(path_, {}, host);
    // On failure the signals stay unconnected and readable_ stays false; the reason is kept for
    // failure().
    if (!first) {
        failure_ = first.error();
        return;
    }
    readable_ = true;
    facts_ = first->facts;
    source_->setText(QString("%1 x %2 cells").arg(facts_.width).arg(facts_.height));
    cells_->setText(CellSize(facts_));
    range_->setText(Metres(first->low) + " to " + Metres(first->high));
    low_->setValue(first->low);
    high_->setValue(first->high);
    square_->setEnabled(facts_.width != facts_.height);
    preview_->setPixmap(QPixmap::fromImage(PreviewOf(first->heights)));
    // editingFinished comes on Enter or loss of focus, so the file is read again once per edit and
    // not at each keystroke.
    for (auto* box : {low_, high_})
        connect(box, &QDoubleSpinBox::editingFinished, this, &ImportHeightsDialog::refreshPreview);
    connect(square_, &QCheckBox::toggled, this, &ImportHeightsDialog::refreshPreview);
}

// The region stays nullopt unless the square is ticked; its size comes from the facts of the first
// read.
HeightImportOptions ImportHeightsDialog::options() const {
    HeightImportOptions options{low_->value(), high_->value(), std::nullopt};
    if (square_->isChecked()) options.region = CentredSquare(facts_.width, facts_.height);
    return options;
}

// OK is enabled only while the current choices can be read. A later success enables it again, and
// its pixmap replaces the error text in the label.
void ImportHeightsDialog::refreshPreview() {
    NullEditorHost host;
    auto heights = ReadImportHeights(path_, options(), host);
    auto* ok = findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
    ok->setEnabled(heights.ok());
    if (!heights) {
        preview_->setText(QString::fromStdString(heights.error().description));
        preview_->setWordWrap(true);
        return;
    }
    preview_->setPixmap(QPixmap::fromImage(PreviewOf(heights->heights)));
}

} // namespace orvalis::editor
