#pragma once
// Frame2 "General Information": the cell under the mouse and its stored height.
#include <QGroupBox>

class QLabel;

namespace orvalis::editor {

class LandscapeDocument;

class ReadoutPanel final : public QGroupBox {
    Q_OBJECT
  public:
    explicit ReadoutPanel(QWidget* parent = nullptr);

    // Shows the cell nearest to preview pixel (px, py), clamped to the grid.
    void showCellAt(const LandscapeDocument& document, double px, double py);

  private:
    QLabel* lblXCoord_ = nullptr;
    QLabel* lblYCoord_ = nullptr;
    QLabel* lblHeight_ = nullptr;
};

} // namespace orvalis::editor
