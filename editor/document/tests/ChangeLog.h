#pragma once
// Listens to every notifier of a document and writes down what it was told, one line each:
// "heights 0,0 to 499,499", "objects", "settings", "texture folder \"NAME\"".
#include <string>
#include <vector>

#include "editor/document/LandscapeDocument.h"

namespace orvalis::editor {

class ChangeLog {
  public:
    explicit ChangeLog(const LandscapeDocument& doc) {
        connection_ += doc.heightsDidChangeNotifier.connect([this](const GridRegion& r) {
            lines.push_back("heights " + std::to_string(r.xMin) + "," + std::to_string(r.yMin) + " to " +
                            std::to_string(r.xMax) + "," + std::to_string(r.yMax));
        });
        connection_ += doc.objectsDidChangeNotifier.connect([this] { lines.push_back("objects"); });
        connection_ += doc.settingsDidChangeNotifier.connect([this] { lines.push_back("settings"); });
        connection_ += doc.textureFolderDidChangeNotifier.connect(
            [this](const std::string& folder) { lines.push_back("texture folder \"" + folder + "\""); });
    }
    void stop() { connection_.disconnect(); }

    std::vector<std::string> lines;

  private:
    NotifierConnection connection_;
};

inline const std::string kWholeGridHeights = "heights 0,0 to 499,499";

} // namespace orvalis::editor
