#pragma once
// frmWrldSettings "World Settings": a working copy of the fog, water and sky settings that reaches
// the document only on Apply.
#include <QDialog>
#include <array>
#include <filesystem>

#include "editor/document/Landscape.h"

class QFrame;
class QLineEdit;
class QSlider;

namespace orvalis::editor {

class WorldSettingsDialog final : public QDialog {
    Q_OBJECT
  public:
    // `textureFolder` is where Browse starts.
    WorldSettingsDialog(WorldSettings& settings, std::filesystem::path textureFolder, QWidget* parent = nullptr);

  private:
    void load();
    void apply();
    bool skyNamesAreBare();
    void browse(QLineEdit* box);
    void refreshFogSwatch();
    void refreshWaterSwatch();
    int addColourSliders(int top, const std::array<const char*, 4>& names, const std::array<const char*, 4>& captions,
                         const std::array<QColor, 4>& colours, std::array<QSlider*, 4>& sliders, int count);
    int addSection(int top, const char* caption);
    int addSkyBoxes(int top);

    WorldSettings& settings_;
    std::filesystem::path textureFolder_;
    std::array<QSlider*, 4> fog_{};   // red, green, blue
    std::array<QSlider*, 4> water_{}; // alpha, red, green, blue
    QSlider* sldWaterLevel_ = nullptr;
    QSlider* sldWaterRough_ = nullptr;
    QFrame* fogSwatch_ = nullptr;
    QFrame* waterSwatch_ = nullptr;
    std::array<QLineEdit*, 4> sky_{};
};

} // namespace orvalis::editor
