#pragma once
// Shape1: the progress bar under the preview, a filled rectangle whose width long operations set.
#include <QWidget>

namespace orvalis::editor {

class ProgressStrip final : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kHeight = 16;

    explicit ProgressStrip(QWidget* parent = nullptr);
    // Width in pixels, 0..500; 0 hides the bar.
    void setPixelWidth(float pixels);

  protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace orvalis::editor
