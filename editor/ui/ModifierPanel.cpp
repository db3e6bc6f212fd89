/*
 * Collects a modifier type and four slider values, and signals when they are to be applied. The
 * constructor creates the controls without geometry; layOut() then places them, and runs again on
 * a resize, font or style change. A new list row passes through enableSlidersFor(), which disables
 * the sliders that type does not use. applyRequested() carries no data, so its receiver reads
 * selectedType() and parameters().
 */
#include "editor/ui/ModifierPanel.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <algorithm>

#include "editor/ui/SliderRow.h"
#include "editor/ui/UiText.h"

namespace orvalis::editor {

namespace {
constexpr int kInnerLeft = 8;
constexpr int kInnerWidth = 185;
constexpr int kTop = 20;
constexpr int kBottomMargin = 4;
constexpr int kSliderHeight = 22;
constexpr int kGap = 6; // between a caption and a value label on one line

struct SliderUse {
    bool iterations, smoothness, radius; // variation is always on
};

// Types without a case of their own fall to the default, which leaves just the variation slider
// enabled.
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
    typeCaption_ = new QLabel("Modifier Type", this);

    lstType_ = new QListWidget(this);
    lstType_->setObjectName("lstType");
    for (std::string_view name : ModifierNames())
        lstType_->addItem(QString::fromUtf8(name.data(), qsizetype(name.size())));
    connect(lstType_, &QListWidget::currentRowChanged, this, &ModifierPanel::enableSlidersFor);

    sldIterations_ = addSliderBlock("Iterations:", {"sldIterations", "lblIterations", 1, 1000, 1, 100, 5},
                                    [](int v) { return QString::number(v) + " Iteration[s]"; });
    // The slider counts quarter metres: value 10 stands for 2.5 metres.
    sldVariation_ = addSliderBlock("Variation:", {"sldVariation", "lblVariation", 1, 1000, 1, 40, 5},
                                   [](int v) { return ShortestNumber(v / 4.0) + " meter[s]"; });
    sldSmooth_ = addSliderBlock("Smoothness:", {"sldSmooth", "lblSmooth", 1, 100, 1, 10, 5},
                                [](int v) { return QString::number(v) + "% Smoothness"; });
    sldRadius_ = addSliderBlock("Maximum Radius:", {"sldRadius", "lblRadius", 0, 250, 0, 25, 5},
                                [](int v) { return QString::number(v) + " meter[s]"; });

    cmdApply_ = new QPushButton("&Apply Modifier", this);
    cmdApply_->setObjectName("cmdApply");
    connect(cmdApply_, &QPushButton::clicked, this, &ModifierPanel::applyRequested);

    layOut();
    // Selecting the first row emits currentRowChanged, which calls enableSlidersFor(). That
    // dereferences all four sliders, so this must come after they are created.
    lstType_->setCurrentRow(0);
}

// The caption, value label and slider are children of the panel, so Qt deletes them with it;
// blocks_ only points at them. Blocks are stored in call order, which is their order from top to
// bottom.
QSlider* ModifierPanel::addSliderBlock(const char* caption, const SliderSetup& setup,
                                       std::function<QString(int)> text) {
    auto* label = new QLabel(caption, this);
    QLabel* valueLabel = nullptr;
    QSlider* slider = MakeSlider(this, setup, valueLabel, text);
    valueLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    blocks_.push_back({label, valueLabel, slider, std::move(text)}); // layOut() measures its texts
    return slider;
}

void ModifierPanel::changeEvent(QEvent* event) {
    QGroupBox::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) layOut();
}

void ModifierPanel::resizeEvent(QResizeEvent* event) {
    QGroupBox::resizeEvent(event);
    layOut();
}

// Works from the bottom up: the button sits at the lower edge, the slider blocks stack above it,
// and the list gets the space left under its caption. With a 16-pixel line, a block takes 16 + 22
// + 2 = 40 pixels when its value shares the caption's line, and 16 + 22 + 16 = 54 when it does
// not.
void ModifierPanel::layOut() {
    // Resize, font and style events can arrive before the constructor has made the button. It is
    // created last, so a non-null pointer means that the other controls exist too.
    if (!cmdApply_) return; // still being built
    const QFontMetrics metrics(font());
    const int line = std::max(16, metrics.height());
    auto textWidth = [&](const QString& text) { return metrics.horizontalAdvance(text) + 2; };

    const int buttonHeight = std::max(26, cmdApply_->sizeHint().height());
    const int buttonTop = height() - kBottomMargin - buttonHeight;
    int top = buttonTop - 1;
    // Reverse order, because each block is placed above the one handled before it.
    for (auto block = blocks_.rbegin(); block != blocks_.rend(); ++block) {
        int widest = 0;
        // Every value is measured, since the largest number need not have the widest text:
        // variation 1000 reads 250, while 225 reads 56.25.
        for (int v = block->slider->minimum(); v <= block->slider->maximum(); ++v)
            widest = std::max(widest, textWidth(block->text(v)));
        const int captionWidth = std::min(kInnerWidth, textWidth(block->caption->text()));
        // With a caption 60 pixels wide, a value text of up to 119 fits: 60 + 6 + 119 = 185. At
        // 120 the value moves below the slider.
        const bool oneLine = captionWidth + kGap + widest <= kInnerWidth;
        top -= line + kSliderHeight + (oneLine ? 2 : line);
        block->caption->setGeometry(kInnerLeft, top, captionWidth, line);
        block->slider->setGeometry(kInnerLeft, top + line, kInnerWidth, kSliderHeight);
        if (oneLine)
            block->value->setGeometry(kInnerLeft + captionWidth + kGap, top, kInnerWidth - captionWidth - kGap, line);
        else
            block->value->setGeometry(kInnerLeft, top + line + kSliderHeight, kInnerWidth, line);
    }
    typeCaption_->setGeometry(kInnerLeft, kTop, kInnerWidth, line);
    const int listTop = kTop + line + 2;
    // The list keeps at least one text line of height even when the panel is too short for all
    // blocks.
    lstType_->setGeometry(kInnerLeft, listTop, kInnerWidth, std::max(line, top - 2 - listTop));
    cmdApply_->setGeometry(kInnerLeft, buttonTop, kInnerWidth, buttonHeight);
}

// The row number is cast straight to ModifierType, so the order of ModifierNames() must match the
// enum. Qt reports row -1 when there is no current item; the sliders then stay as they are.
void ModifierPanel::enableSlidersFor(int type) {
    if (type < 0 || type >= kModifierCount) return;
    const SliderUse use = SlidersUsedBy(static_cast<ModifierType>(type));
    sldIterations_->setEnabled(use.iterations);
    sldVariation_->setEnabled(true);
    sldSmooth_->setEnabled(use.smoothness);
    sldRadius_->setEnabled(use.radius);
}

// Asks for the selection and not the current row, as a list can have a current row with nothing
// selected.
int ModifierPanel::selectedType() const {
    const QList<QListWidgetItem*> chosen = lstType_->selectedItems();
    return chosen.isEmpty() ? -1 : lstType_->row(chosen.constFirst());
}

// These are raw slider values: variation is still in quarter metres, and disabled sliders
// contribute their values too. The initialiser is positional, so its order must follow the fields
// of ModifierParameters.
ModifierParameters ModifierPanel::parameters() const {
    return {sldIterations_->value(), sldVariation_->value(), sldSmooth_->value(), sldRadius_->value()};
}

} // namespace orvalis::editor
