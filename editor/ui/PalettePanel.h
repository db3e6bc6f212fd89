#pragma once
// Frame4 "Texture Editor": the six palette pictures the texture generator samples, with their labels.
#include <QGroupBox>
#include <QString>
#include <array>
#include <filesystem>
#include <string>

class QLabel;

namespace orvalis::editor {

inline constexpr int kPaletteImages = 6;

class PalettePanel final : public QGroupBox {
    Q_OBJECT
  public:
    PalettePanel(std::filesystem::path programFolder, QWidget* parent = nullptr);

    const std::array<std::string, kPaletteImages>& paletteFiles() const { return files_; }
    // Loads the picture at `path` into slot `slot`; an undecodable file leaves the slot as it was.
    bool loadPicture(int slot, const QString& path);
    // The Load dialog for a slot, then loadPicture with the chosen file.
    void choosePicture(int slot);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    std::filesystem::path programFolder_;
    std::array<QLabel*, kPaletteImages> images_{};
    std::array<std::string, kPaletteImages> files_;
};

} // namespace orvalis::editor
