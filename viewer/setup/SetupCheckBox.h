#pragma once
// A tick box with the three states the store keeps: 0 unticked, 1 ticked, 2 greyed. The window
// can set any of them; a click ticks an unticked box and unticks a ticked or greyed one.
#include <QCheckBox>

namespace orvalis::viewer {

class SetupCheckBox final : public QCheckBox {
    Q_OBJECT
  public:
    SetupCheckBox(const QString& caption, const char* name, QWidget* parent = nullptr);

    int State() const;
    // States outside 0–2 leave the box as it is.
    void SetState(int state);

  signals:
    // Emitted for every change of state, by the user or the window, as the box's click handler.
    void StateChanged(int state);

  protected:
    void nextCheckState() override;
};

} // namespace orvalis::viewer
