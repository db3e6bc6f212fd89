#pragma once
// The texture map generator: a 4000 × 4000 colour texture from the heights and six palette
// pictures, written as 256 tile bitmaps under the program folder's tex/NAME/.
#include <array>
#include <filesystem>
#include <string>

#include "editor/document/EditorHost.h"
#include "editor/document/LandscapeDocument.h"

namespace orvalis::editor {

enum class TextureOutcome { Generated, Cancelled, Failed };

class TextureGenerator {
  public:
    TextureGenerator(); // allocates the detail-height and texel buffers once, for the program's life
    ~TextureGenerator();
    TextureGenerator(const TextureGenerator&) = delete;
    TextureGenerator& operator=(const TextureGenerator&) = delete;

    // Image paths of palette slots 0..5; an empty path samples as the slot's plain colour.
    std::array<std::string, 6> PaletteFiles;

    // The command once its folder prompt is answered: an empty answer ends it with nothing changed.
    // Shows "Texture Generated Successfully" or the failure message through the host.
    TextureOutcome RenderTextureMap(const LandscapeDocument& doc, const std::string& folderName,
                                    const std::filesystem::path& programFolder, EditorHost& host);

  private:
    struct Buffers;
    Buffers* buffers_;
};

} // namespace orvalis::editor
