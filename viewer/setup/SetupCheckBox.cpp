/*
 * Translates between Qt's check states and the numbers the store keeps, so callers can set, read
 * and follow a box in BoxState values.
 */
#include "viewer/setup/SetupCheckBox.h"

#include "viewer/setup/Configuration.h"

namespace orvalis::viewer {

SetupCheckBox::SetupCheckBox(const QString& caption, const char* name, QWidget* parent) : QCheckBox(caption, parent) {
    setObjectName(name);
    connect(this, &QCheckBox::stateChanged, this, [this] { emit StateChanged(State()); });
}

int SetupCheckBox::State() const {
    switch (checkState()) {
    case Qt::Checked:
        return BoxState::Ticked;
    case Qt::PartiallyChecked:
        return BoxState::Greyed;
    default:
        return BoxState::Unticked;
    }
}

void SetupCheckBox::SetState(int state) {
    switch (state) {
    case BoxState::Unticked:
        setCheckState(Qt::Unchecked);
        break;
    case BoxState::Ticked:
        setCheckState(Qt::Checked);
        break;
    case BoxState::Greyed:
        setCheckState(Qt::PartiallyChecked);
        break;
    default:
        break;
    }
}

// Setting a box to greyed switches on Qt's tristate mode, whose own click cycle would lead back to
// greyed. This override keeps clicks to ticked and unticked.
void SetupCheckBox::nextCheckState() { setCheckState(checkState() == Qt::Unchecked ? Qt::Checked : Qt::Unchecked); }

} // namespace orvalis::viewer
