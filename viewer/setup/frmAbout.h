#pragma once
// The about window: 23 lines of credits rolling upwards through a small dark window, red in the
// middle fading to blue towards the edges. A click anywhere closes it.
#include <vector>

#include <QColor>
#include <QDialog>

class QLabel;
class QTimer;

namespace orvalis::viewer {

class frmAbout final : public QDialog {
    Q_OBJECT
  public:
    static constexpr int kInnerWidth = 312;
    static constexpr int kInnerHeight = 168;
    static constexpr int kLineCount = 23;

    explicit frmAbout(QWidget* parent = nullptr);

    // Shows the window modally until a click closes it.
    void Run();

    // The text colour of a line whose top edge is at `top`.
    static QColor LineColour(int top);

    // One step of Timer1: every line one pixel up, and the roll restarted once the last line has
    // left the window.
    void ScrollStep();

    const std::vector<QLabel*>& Lines() const { return lblAbout_; }
    QTimer* Timer() const { return Timer1_; }

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void PlaceLine(QLabel* line, int top);

    std::vector<QLabel*> lblAbout_;
    QTimer* Timer1_;
};

} // namespace orvalis::viewer
