#pragma once
// Frame1 "Modifier Settings": the modifier list, its four sliders and the Apply button.
#include <QGroupBox>
#include <functional>

#include "editor/modifiers/Modifiers.h"

class QLabel;
class QListWidget;
class QPushButton;
class QSlider;

namespace orvalis::editor {

struct SliderSetup;

class ModifierPanel final : public QGroupBox {
    Q_OBJECT
  public:
    explicit ModifierPanel(QWidget* parent = nullptr);

    // The selected list index, -1 when nothing is selected.
    int selectedType() const;
    ModifierParameters parameters() const;

  signals:
    void applyRequested();

  private:
    void enableSlidersFor(int type);
    QSlider* addSliderBlock(const char* caption, int top, const SliderSetup& setup, std::function<QString(int)> text);

    QListWidget* lstType_ = nullptr;
    QSlider* sldIterations_ = nullptr;
    QSlider* sldVariation_ = nullptr;
    QSlider* sldSmooth_ = nullptr;
    QSlider* sldRadius_ = nullptr;
};

} // namespace orvalis::editor
