#pragma once
// Picture1: the 500 × 500 top view inside a 2-pixel sunken border; pixel (x, y) is cell (x, y).
#include <QFrame>
#include <QImage>

namespace orvalis::editor {

class PreviewImage;

class PreviewView final : public QFrame {
    Q_OBJECT
  public:
    static constexpr int kBorder = 2;

    explicit PreviewView(QWidget* parent = nullptr);

    // Copies the picture and its object markers into the backing image and shows it at once.
    void present(const PreviewImage& image);
    const QImage& backingImage() const { return backing_; }

  signals:
    // Mouse position in drawing-area pixels; may lie outside 0..499 over the border.
    void mouseMovedTo(double x, double y);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

  private:
    QImage backing_;
};

} // namespace orvalis::editor
