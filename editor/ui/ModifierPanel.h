#pragma once
// Frame1 "Modifier Settings": the modifier list, its four sliders and the Apply button.
#include <QGroupBox>
#include <functional>
#include <vector>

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

  protected:
    // A new font or style lays the panel out again for its text.
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    // A slider with its caption and value label.
    struct SliderBlock {
        QLabel* caption;
        QLabel* value;
        QSlider* slider;
        std::function<QString(int)> text; // the value label's text for a slider value
    };

    void enableSlidersFor(int type);
    QSlider* addSliderBlock(const char* caption, const SliderSetup& setup, std::function<QString(int)> text);
    // Places every control for the current font: a value label shares its caption's line when both
    // fit there at every value, and goes under its slider otherwise; the list takes what is left.
    void layOut();

    QLabel* typeCaption_ = nullptr;
    QPushButton* cmdApply_ = nullptr;
    std::vector<SliderBlock> blocks_;
    QListWidget* lstType_ = nullptr;
    QSlider* sldIterations_ = nullptr;
    QSlider* sldVariation_ = nullptr;
    QSlider* sldSmooth_ = nullptr;
    QSlider* sldRadius_ = nullptr;
};

} // namespace orvalis::editor
