/*
 * Lets the user edit a set of erosion parameters, with most of the form generated from the
 * ErosionSettings() table. The constructor makes one number field per table entry, and fields_
 * keeps them in table order, so show() and parameters() pair field and setting by index alone.
 * Presets and the Defaults button go through show(), while parameters() reads the controls back
 * into a new value. The caller's parameters are never written to.
 */
#include "editor/ui/ErodeDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <cmath>

namespace orvalis::editor {

namespace {
// The control's object name: "spn" followed by the setting's key ("spndroplets").
QString FieldName(const ErosionSetting& s) { return "spn" + QString::fromUtf8(s.key.data(), qsizetype(s.key.size())); }

// A setting without decimals gets a whole-number box, any other a decimal one. FieldValue() and
// show() rely on there being just these two kinds.
QAbstractSpinBox* MakeField(const ErosionSetting& s, double value, QWidget* parent) {
    if (s.decimals == 0) {
        auto* box = new QSpinBox(parent);
        // The range goes before the value: a new box accepts only 0 to 99 and would cut a larger
        // value down.
        box->setRange(static_cast<int>(s.minimum), static_cast<int>(s.maximum));
        box->setValue(static_cast<int>(value));
        box->setGroupSeparatorShown(false);
        return box;
    }
    auto* box = new QDoubleSpinBox(parent);
    // Set first, because the box rounds its range and value to the number of decimals in force,
    // which is 2 by default.
    box->setDecimals(s.decimals);
    box->setRange(s.minimum, s.maximum);
    // Ten units of the last shown decimal for wide ranges, five for narrow ones. With 1 decimal
    // and a maximum of 50 the step is 1.0; with 2 decimals and a maximum of 1 it is 0.05.
    box->setSingleStep(std::pow(10.0, -s.decimals) * (s.maximum > 10.0 ? 10.0 : 5.0));
    box->setValue(value);
    return box;
}

double FieldValue(const QAbstractSpinBox* field) {
    if (const auto* whole = qobject_cast<const QSpinBox*>(field)) return whole->value();
    // Whatever is not a QSpinBox was made by MakeField() as a QDoubleSpinBox, so the unchecked
    // cast holds.
    return static_cast<const QDoubleSpinBox*>(field)->value();
}

// Unticking the box disables the fields inside but keeps their numbers, so a section that is
// switched off still hands its settings on.
QGroupBox* MakeSection(const char* title, const char* name, bool enabled, QWidget* parent) {
    auto* box = new QGroupBox(title, parent);
    box->setObjectName(name);
    box->setCheckable(true);
    box->setChecked(enabled);
    // The layout installs itself on the box; the constructor fetches it back through box->layout()
    // to add the rows.
    new QFormLayout(box);
    return box;
}
} // namespace

ErodeDialog::ErodeDialog(const ErosionParameters& initial, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::CustomizeWindowHint) {
    setObjectName("frmErode");
    setWindowTitle("Erode");
    auto* layout = new QVBoxLayout(this);
    auto* presetRow = new QFormLayout;
    presets_ = new QComboBox(this);
    presets_->setObjectName("cboPreset");
    presets_->addItem("(as set)");
    for (const ErosionPreset& preset : ErosionPresets())
        presets_->addItem(QString::fromUtf8(preset.caption.data(), qsizetype(preset.caption.size())));
    presetRow->addRow("&Preset:", presets_);
    layout->addLayout(presetRow);
    rivers_ = MakeSection("&Rivers (stream power)", "fraRivers", initial.rivers.enabled, this);
    hydraulic_ = MakeSection("&Hydraulic erosion (droplets)", "fraHydraulic", initial.hydraulic.enabled, this);
    thermal_ = MakeSection("&Thermal erosion (talus slopes)", "fraThermal", initial.thermal.enabled, this);
    layout->addWidget(rivers_);
    layout->addWidget(hydraulic_);
    layout->addWidget(thermal_);
    auto* general = new QFormLayout;
    layout->addLayout(general);

    for (const ErosionSetting& s : ErosionSettings()) {
        // The three section boxes must exist by now. A null result means a setting outside them,
        // whose field goes into the general form below.
        QGroupBox* box = section(s.section);
        QAbstractSpinBox* field = MakeField(s, s.get(initial), box ? static_cast<QWidget*>(box) : this);
        field->setObjectName(FieldName(s));
        const QString caption = QString::fromUtf8(s.caption.data(), qsizetype(s.caption.size()));
        if (box)
            static_cast<QFormLayout*>(box->layout())->addRow(caption, field);
        else
            general->addRow(caption, field);
        fields_.push_back(field);
    }

    // activated is emitted only for a choice by the user. Index 0 is "(as set)" and changes
    // nothing; index 1 is the first preset, element 0 of the table.
    connect(presets_, &QComboBox::activated, this, [this](int index) {
        if (index > 0) show(ErosionPresets()[size_t(index - 1)].parameters);
    });

    auto* buttons =
        new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::RestoreDefaults, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName("OKButton");
    buttons->button(QDialogButtonBox::Cancel)->setObjectName("CancelButton");
    QPushButton* defaults = buttons->button(QDialogButtonBox::RestoreDefaults);
    defaults->setObjectName("DefaultsButton");
    defaults->setText("&Defaults");
    // The button has the reset role, which triggers neither accepted nor rejected, so it needs its
    // own connection and the dialog stays open.
    connect(defaults, &QPushButton::clicked, this, [this] { show(ErosionParameters{}); });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

QGroupBox* ErodeDialog::section(ErosionSection section) const {
    switch (section) {
    case ErosionSection::Rivers:
        return rivers_;
    case ErosionSection::Hydraulic:
        return hydraulic_;
    case ErosionSection::Thermal:
        return thermal_;
    default:
        return nullptr;
    }
}

// Each box limits what it is given to its range, so a value outside it is shown as the nearest
// bound. This overload hides QWidget::show(), so a plain show() on an ErodeDialog does not
// compile.
void ErodeDialog::show(const ErosionParameters& p) {
    rivers_->setChecked(p.rivers.enabled);
    hydraulic_->setChecked(p.hydraulic.enabled);
    thermal_->setChecked(p.thermal.enabled);
    const auto& settings = ErosionSettings();
    for (size_t i = 0; i < settings.size(); ++i) {
        const double value = settings[i].get(p);
        if (auto* whole = qobject_cast<QSpinBox*>(fields_[i]))
            whole->setValue(static_cast<int>(value));
        else
            static_cast<QDoubleSpinBox*>(fields_[i])->setValue(value);
    }
}

// Starts from default parameters, not from those the dialog was opened with, so a member that no
// table entry covers comes back as its default. Numbers return as rounded by their field: 0.126 in
// a field with 2 decimals is read as 0.13.
ErosionParameters ErodeDialog::parameters() const {
    ErosionParameters p;
    p.rivers.enabled = rivers_->isChecked();
    p.hydraulic.enabled = hydraulic_->isChecked();
    p.thermal.enabled = thermal_->isChecked();
    const auto& settings = ErosionSettings();
    for (size_t i = 0; i < settings.size(); ++i) settings[i].set(p, FieldValue(fields_[i]));
    return p;
}

} // namespace orvalis::editor
