#pragma once
// The small window the hardware probe shows: a bar that fills 300 pixels at 100 percent, moving
// in steps of 1 percent with a pause after each.
#include <functional>

#include <QDialog>

#include "viewer/setup/HardwareProbe.h"

class QFrame;

namespace orvalis::viewer {

class frmProgress final : public QDialog, public ProbeProgress {
    Q_OBJECT
  public:
    // `pause` waits the given milliseconds; a sleep of the thread unless a test gives another.
    explicit frmProgress(QWidget* owner = nullptr, std::function<void(int)> pause = {});

    void UpdateProgress(float percent) override;

    float LastPercentage() const { return lastPercentage_; }

  private:
    QFrame* bar_;
    float lastPercentage_ = 0.0f;
    std::function<void(int)> pause_;
};

// Shows the progress window over `owner`, runs PerformHardwareTest and closes the window again.
HardwareSection RunHardwareTest(HardwareProvider& provider, QSettings& store, const ProbeLog& log,
                                QWidget* owner = nullptr);

} // namespace orvalis::viewer
