/*
 * Builds a slider and the label showing its value, joined by a signal so callers need no update
 * code.
 */
#include "editor/ui/SliderRow.h"

#include <QLabel>

namespace orvalis::editor {

QSlider* MakeSlider(QWidget* parent, const SliderSetup& setup, QLabel*& valueLabel, std::function<QString(int)> text) {
    auto* slider = new QSlider(Qt::Horizontal, parent);
    slider->setObjectName(setup.sliderName);
    slider->setRange(setup.minimum, setup.maximum);
    slider->setValue(setup.initial);
    slider->setTickPosition(QSlider::TicksBelow);
    slider->setTickInterval(setup.tickInterval);
    slider->setPageStep(setup.pageStep);
    slider->setSingleStep(1);

    valueLabel = new QLabel(text(setup.initial), parent);
    valueLabel->setObjectName(setup.labelName);
    // The lambda needs its own copy of the pointer, because valueLabel refers to the caller's
    // variable. As the connection's context, the label ends it when destroyed.
    QLabel* label = valueLabel;
    QObject::connect(slider, &QSlider::valueChanged, label,
                     [label, text = std::move(text)](int value) { label->setText(text(value)); });
    return slider;
}

} // namespace orvalis::editor
