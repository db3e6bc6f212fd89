/*
 * Draws the hardware probe's bar and runs the probe beneath it. RunHardwareTest shows the window
 * and passes it to PerformHardwareTest as its ProbeProgress; UpdateProgress then walks the bar on
 * from the last percentage, holding the calling thread with a pause at each step. The event loop
 * stands still during a walk, so painting is forced step by step and waiting events are handled at
 * its end.
 */
#include "viewer/setup/frmProgress.h"

#include <cmath>

#include <QApplication>
#include <QFrame>
#include <QScreen>
#include <QThread>

namespace orvalis::viewer {

namespace {
constexpr int kInnerWidth = 300;
constexpr int kInnerHeight = 16;
constexpr int kStepPauseMs = 25;
} // namespace

frmProgress::frmProgress(QWidget* owner, std::function<void(int)> pause)
    : QDialog(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint), bar_(new QFrame(this)),
      pause_(std::move(pause)) {
    setObjectName("frmProgress");
    setWindowTitle("Please Wait: Scanning Hardware");
    setFixedSize(kInnerWidth, kInnerHeight);
    bar_->setObjectName("shpProgress");
    bar_->setFrameShape(QFrame::NoFrame);
    bar_->setAutoFillBackground(true);
    QPalette palette = bar_->palette();
    palette.setColor(QPalette::Window, QColor(128, 128, 255));
    bar_->setPalette(palette);
    bar_->setGeometry(0, 0, 0, kInnerHeight);
    if (!pause_) pause_ = [](int ms) { QThread::msleep(static_cast<unsigned long>(ms)); };

    // An owner that is not yet on screen, such as the setup window probing from its constructor,
    // gives no place to centre on, so the screen is used.
    const QRect area = owner && owner->isVisible() ? owner->frameGeometry()
                       : screen()                  ? screen()->availableGeometry()
                                                   : QRect();
    if (area.isValid()) move(area.center() - rect().center());
}

void frmProgress::UpdateProgress(float percent) {
    bar_->move(0, 0);
    // From 0 to 12.4, k runs from 0 to 12: 13 steps, 325 ms, ending 36 pixels wide. The starting
    // step is drawn again on each call; a lower rounded percentage draws nothing but is still
    // remembered.
    const int from = static_cast<int>(std::nearbyint(lastPercentage_));
    const int to = static_cast<int>(std::nearbyint(percent));
    for (int k = from; k <= to; ++k) {
        bar_->resize(3 * k, kInnerHeight);
        if (isVisible()) bar_->repaint();
        pause_(kStepPauseMs);
    }
    lastPercentage_ = percent;
    QCoreApplication::processEvents();
}

HardwareSection RunHardwareTest(HardwareProvider& provider, QSettings& store, const ProbeLog& log, QWidget* owner) {
    frmProgress progress(owner);
    progress.show();
    QCoreApplication::processEvents();
    HardwareSection section = PerformHardwareTest(provider, store, progress, log);
    progress.close();
    return section;
}

} // namespace orvalis::viewer
