/*
 * Builds three fixed text lines and rewrites them together for each position passed in. The panel
 * keeps no reference to the document, so a height that changes later shows only after the next
 * showCellAt.
 */
#include "editor/ui/ReadoutPanel.h"

#include <QLabel>

#include "editor/document/LandscapeDocument.h"
#include "editor/ui/UiText.h"

namespace orvalis::editor {

namespace {
QLabel* AddLine(QWidget* parent, const char* name, const char* text, int top) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setGeometry(10, top, 181, 16);
    return label;
}
} // namespace

ReadoutPanel::ReadoutPanel(QWidget* parent) : QGroupBox("General Information", parent) {
    setObjectName("Frame2");
    lblXCoord_ = AddLine(this, "lblXCoord", "X Coord =", 20);
    lblYCoord_ = AddLine(this, "lblYCoord", "Y Coord =", 39);
    lblHeight_ = AddLine(this, "lblHeight", "Height = ", 58);
}

void ReadoutPanel::showCellAt(const LandscapeDocument& document, double px, double py) {
    // Rounding and clamping come before the lookup, so a pixel off the picture still reads a real
    // cell: 501 becomes 499 with a grid of 500.
    const int x = RoundedWithin(px, 0, kGrid - 1);
    const int y = RoundedWithin(py, 0, kGrid - 1);
    lblHeight_->setText("Height = " + GeneralNumber(document.height(x, y)));
    lblXCoord_->setText("X Coord = " + QString::number(x));
    lblYCoord_->setText("Y Coord = " + QString::number(y));
}

} // namespace orvalis::editor
