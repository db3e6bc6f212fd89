#pragma once
// The picture on the setup window's first tab: a landscape at dusk under the program's name,
// drawn by the program itself.
#include <QWidget>

namespace orvalis::viewer {

class TitlePicture final : public QWidget {
    Q_OBJECT
  public:
    explicit TitlePicture(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {420, 260}; }

  protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace orvalis::viewer
