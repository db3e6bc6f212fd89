#pragma once
// A captioned horizontal slider with a value label that follows it, as the editor's panels use.
#include <QSlider>
#include <functional>

class QLabel;

namespace orvalis::editor {

struct SliderSetup {
    const char* sliderName;
    const char* labelName;
    int minimum;
    int maximum;
    int initial;
    int tickInterval;
    int pageStep;
};

// Makes the slider and its value label as children of `parent`; `text` turns a value into the label.
QSlider* MakeSlider(QWidget* parent, const SliderSetup& setup, QLabel*& valueLabel, std::function<QString(int)> text);

} // namespace orvalis::editor
