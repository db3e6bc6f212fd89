#pragma once
// Frame3 "Object Editor": the object list, New/Delete, and in Frame5 the selected object's
// position, scale and mesh file.
#include <QGroupBox>
#include <filesystem>

#include "editor/document/EditorHost.h"
#include "editor/document/LandscapeDocument.h"

class QLabel;
class QLineEdit;
class QListView;
class QListWidget;
class QStringListModel;
class QSlider;

namespace orvalis::editor {

class ObjectPanel final : public QGroupBox {
    Q_OBJECT
  public:
    ObjectPanel(LandscapeDocument& document, EditorHost& host, QWidget* parent = nullptr);

    // Lists the *.x files of `meshFolder`; a missing folder leaves the list empty.
    void showMeshFolder(const std::filesystem::path& meshFolder);
    void setObjectLines(const std::vector<std::string>& lines);
    // The mesh file selected in File1, empty when none is.
    std::string selectedMeshFile() const;
    // The object number of the selected list line, 0 when none is selected.
    int32_t selectedObject() const;

  signals:
    void refreshRequested();

  private:
    void buildSettingsFrame();
    void addObject();
    void deleteSelected();
    void showSelected();
    void chooseMesh();
    // Writes a slider's value into the selected object, unless the panel itself set it.
    void storeIntoSelected(void (*store)(ObjectEntry&, int), int value);

    LandscapeDocument& document_;
    EditorHost& host_;
    // A view over a list of lines: tens of thousands of objects are one string each, not a widget item each.
    QListView* lstObjects_ = nullptr;
    QStringListModel* objectLines_ = nullptr;
    QSlider* sldObjPosX_ = nullptr;
    QSlider* sldObjPosY_ = nullptr;
    QSlider* sldObjScale_ = nullptr;
    QListWidget* File1_ = nullptr;
    QLineEdit* txtObjFileName_ = nullptr;
    bool showingSelection_ = false;
};

} // namespace orvalis::editor
