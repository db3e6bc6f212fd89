#pragma once
// frmErode "Erode": the rivers, the hydraulic and the thermal section, each switched on by its
// check box, with their settings, and the seed; a preset list that sets them all and a Defaults
// button. The dialog edits a copy; the caller takes parameters() on OK.
#include <QDialog>
#include <vector>

#include "editor/modifiers/Erosion.h"

class QAbstractSpinBox;
class QComboBox;
class QGroupBox;

namespace orvalis::editor {

class ErodeDialog final : public QDialog {
    Q_OBJECT
  public:
    explicit ErodeDialog(const ErosionParameters& initial, QWidget* parent = nullptr);

    // What the controls show.
    ErosionParameters parameters() const;
    // Shows `parameters` in the controls.
    void show(const ErosionParameters& parameters);

  private:
    QGroupBox* section(ErosionSection section) const;

    QComboBox* presets_ = nullptr;
    QGroupBox* rivers_ = nullptr;
    QGroupBox* hydraulic_ = nullptr;
    QGroupBox* thermal_ = nullptr;
    std::vector<QAbstractSpinBox*> fields_; // one per entry of ErosionSettings(), in that order
};

} // namespace orvalis::editor
