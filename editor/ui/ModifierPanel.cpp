/*
 * Builds a fixed-layout group box with the list of modifier types at the top, four captioned
 * sliders below it and the Apply button last. Choosing a row runs enableSlidersFor, which asks
 * SlidersUsedBy which settings that type reads and disables the other sliders. The panel performs
 * no modification itself: Apply only emits applyRequested, and the receiver can then read
 * selectedType() and parameters(). Rows are cast straight to ModifierType, so ModifierNames() has
 * to list the names in the order of the enum values.
 */
#include "editor/ui/ModifierPanel.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "editor/ui/SliderRow.h"
#include "editor/ui/UiText.h"

namespace orvalis::editor {

namespace {
constexpr int kInnerLeft = 8;
constexpr int kInnerWidth = 185;
constexpr int kBlockHeight = 40;

struct SliderUse {
    bool iterations, smoothness, radius; // variation is always on
};

// A type without a case here falls to the default and keeps only the variation slider enabled, so
// a new type that reads other settings needs its own case.
SliderUse SlidersUsedBy(ModifierType type) {
    switch (type) {
    case ModifierType::SharpLinear:
        return {true, false, false};
    case ModifierType::SmoothLinear:
        return {true, true, false};
    case ModifierType::SharpSpherical:
    case ModifierType::SmoothSpherical:
        return {true, false, true};
    case ModifierType::SineWave:
        return {false, true, false};
    case ModifierType::IslandGeneration:
    case ModifierType::IslandGenerationSmooth:
        return {true, true, false};
    default:
        return {false, false, false};
    }
}
} // namespace

ModifierPanel::ModifierPanel(QWidget* parent) : QGroupBox("Modifier Settings", parent) {
    setObjectName("Frame1");
    auto* caption = new QLabel("Modifier Type", this);
    caption->setGeometry(kInnerLeft, 20, kInnerWidth, 16);

    lstType_ = new QListWidget(this);
    lstType_->setObjectName("lstType");
    lstType_->setGeometry(kInnerLeft, 38, kInnerWidth, 186);
    for (std::string_view name : ModifierNames())
        lstType_->addItem(QString::fromUtf8(name.data(), qsizetype(name.size())));
    connect(lstType_, &QListWidget::currentRowChanged, this, &ModifierPanel::enableSlidersFor);

    // Each block starts kBlockHeight below the previous one: 226, 266, 306 and 346, which puts the
    // Apply button at 387.
    int top = 226;
    sldIterations_ = addSliderBlock("Iterations:", top, {"sldIterations", "lblIterations", 1, 1000, 1, 100, 5},
                                    [](int v) { return QString::number(v) + " Iteration[s]"; });
    // The slider counts quarter metres, so position 10 is labelled as 2.5 metres. parameters()
    // hands on the raw position 10, not the metres.
    sldVariation_ =
        addSliderBlock("Variation:", top += kBlockHeight, {"sldVariation", "lblVariation", 1, 1000, 1, 40, 5},
                       [](int v) { return ShortestNumber(v / 4.0) + " meter[s]"; });
    sldSmooth_ = addSliderBlock("Smoothness:", top += kBlockHeight, {"sldSmooth", "lblSmooth", 1, 100, 1, 10, 5},
                                [](int v) { return QString::number(v) + "% Smoothness"; });
    sldRadius_ = addSliderBlock("Maximum Radius:", top += kBlockHeight, {"sldRadius", "lblRadius", 0, 250, 0, 25, 5},
                                [](int v) { return QString::number(v) + " meter[s]"; });

    auto* cmdApply = new QPushButton("&Apply Modifier", this);
    cmdApply->setObjectName("cmdApply");
    cmdApply->setGeometry(kInnerLeft, top + kBlockHeight + 1, kInnerWidth, 26);
    connect(cmdApply, &QPushButton::clicked, this, &ModifierPanel::applyRequested);

    // Moves the current row from none to 0, which fires currentRowChanged and sets the sliders'
    // enabled state. It has to stay last, because enableSlidersFor dereferences all four sliders.
    lstType_->setCurrentRow(0);
}

// The caption and the value label share one 16-pixel strip, the caption at its left and the value
// right-aligned. With the 22-pixel slider beneath, a block takes 38 of its 40 pixels. MakeSlider
// hands the value label back through the reference argument.
QSlider* ModifierPanel::addSliderBlock(const char* caption, int top, const SliderSetup& setup,
                                       std::function<QString(int)> text) {
    auto* label = new QLabel(caption, this);
    label->setGeometry(kInnerLeft, top, kInnerWidth, 16);
    QLabel* valueLabel = nullptr;
    QSlider* slider = MakeSlider(this, setup, valueLabel, std::move(text));
    valueLabel->setGeometry(kInnerLeft, top, kInnerWidth, 16);
    valueLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    slider->setGeometry(kInnerLeft, top + 16, kInnerWidth, 22);
    return slider;
}

// Qt reports row -1 when the list has no current item; the range check stops that from being cast
// to a modifier type.
void ModifierPanel::enableSlidersFor(int type) {
    if (type < 0 || type >= kModifierCount) return;
    const SliderUse use = SlidersUsedBy(static_cast<ModifierType>(type));
    sldIterations_->setEnabled(use.iterations);
    sldVariation_->setEnabled(true);
    sldSmooth_->setEnabled(use.smoothness);
    sldRadius_->setEnabled(use.radius);
}

// Asks for the selection rather than the current row, since a Qt list can have a current row with
// nothing selected.
int ModifierPanel::selectedType() const {
    const QList<QListWidgetItem*> chosen = lstType_->selectedItems();
    return chosen.isEmpty() ? -1 : lstType_->row(chosen.constFirst());
}

// The values go in by position, so their order must match ModifierParameters. Disabled sliders
// still contribute their last value.
ModifierParameters ModifierPanel::parameters() const {
    return {sldIterations_->value(), sldVariation_->value(), sldSmooth_->value(), sldRadius_->value()};
}

} // namespace orvalis::editor
