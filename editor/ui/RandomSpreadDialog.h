#pragma once
// frmRandomSpread "Random Object Placement": how many objects to scatter and between which heights.
#include <QDialog>

#include "editor/batch/RandomSpread.h"

class QCheckBox;
class QComboBox;

namespace orvalis::editor {

class RandomSpreadDialog final : public QDialog {
    Q_OBJECT
  public:
    // `meshFile` is the mesh the new objects get (the object panel's selected file).
    RandomSpreadDialog(LandscapeDocument& document, std::string meshFile, QWidget* parent = nullptr);

    // After an accepted dialog: how many objects were asked for and how many were placed.
    int32_t requested() const { return requested_; }
    int32_t placed() const { return placed_; }

  private:
    void place();
    SpreadChoices choices() const;

    LandscapeDocument& document_;
    std::string meshFile_;
    QComboBox* Combo1_ = nullptr;
    QComboBox* Combo2_ = nullptr;
    QComboBox* Combo3_ = nullptr;
    QCheckBox* Check1_ = nullptr;
    int32_t requested_ = 0;
    int32_t placed_ = 0;
};

} // namespace orvalis::editor
