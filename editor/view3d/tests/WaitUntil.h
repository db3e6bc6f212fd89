#pragma once
// Lets the window system run until a condition holds, within a limit far above what a loaded
// machine needs for a rebuild.
#include <functional>

#include <QCoreApplication>
#include <QElapsedTimer>

namespace orvalis::editor {

inline constexpr qint64 kPatienceMs = 120000;

inline bool WaitUntil(const std::function<bool()>& done) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > kPatienceMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

} // namespace orvalis::editor
