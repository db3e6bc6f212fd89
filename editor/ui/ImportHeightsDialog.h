#pragma once
// The dialog between choosing an elevation raster and importing it: the source's size, its cell
// size in metres and its metre range, the range to map onto 0..255, the largest centred square
// as a one-click region, and a preview of the heights those choices give.
#include <QCheckBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QLabel>

#include <filesystem>

#include "editor/batch/HeightmapInterchange.h"

namespace orvalis::editor {

class ImportHeightsDialog final : public QDialog {
    Q_OBJECT
  public:
    // Reads the file once for its facts and range; `failure` says why when it cannot be read.
    ImportHeightsDialog(std::filesystem::path path, QWidget* parent = nullptr);

    bool readable() const { return readable_; }
    const Error& failure() const { return failure_; }
    // The choices as the import takes them.
    HeightImportOptions options() const;

  private:
    void refreshPreview();

    std::filesystem::path path_;
    bool readable_ = false;
    Error failure_;
    RasterFacts facts_;
    QLabel* source_ = nullptr;
    QLabel* cells_ = nullptr;
    QLabel* range_ = nullptr;
    QLabel* preview_ = nullptr;
    QDoubleSpinBox* low_ = nullptr;
    QDoubleSpinBox* high_ = nullptr;
    QCheckBox* square_ = nullptr;
};

} // namespace orvalis::editor
