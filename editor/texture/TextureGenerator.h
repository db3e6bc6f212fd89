#pragma once
// The texture map generator: a 4000 × 4000 colour texture from the heights and six palette
// pictures, written as 256 tile bitmaps under the program folder's tex/NAME/.
#include <array>
#include <filesystem>
#include <memory>
#include <string>

#include "editor/document/EditorHost.h"
#include "editor/document/LandscapeDocument.h"
#include "editor/texture/PaletteSurface.h"
#include "editor/texture/TexelColour.h"
#include "editor/texture/TexelColumnSink.h"
#include "shared/Result.h"

namespace orvalis::editor {

enum class TextureOutcome { Generated, Cancelled, Failed };

class TileWriter;

class TextureGenerator {
  public:
    TextureGenerator(); // allocates the detail-height and texel buffers once, for the program's life
    ~TextureGenerator();
    TextureGenerator(const TextureGenerator&) = delete;
    TextureGenerator& operator=(const TextureGenerator&) = delete;

    // Image paths of palette slots 0..5; an empty path samples as the slot's plain colour.
    std::array<std::string, 6> PaletteFiles;

    // The command once its folder prompt is answered: an empty answer ends it with nothing changed.
    // Shows "Texture Generated Successfully" or the failure message through the host, with the
    // reason on a line below it.
    TextureOutcome RenderTextureMap(const LandscapeDocument& doc, const std::string& folderName,
                                    const std::filesystem::path& programFolder, EditorHost& host);

    // Why the last render failed; empty after one that did not.
    const std::string& failureReason() const { return failureReason_; }

    // The stages on their own. GenerateHeightMap samples the landscape eight times per grid unit
    // into the detail heights; GenerateTextureMap colours every texel from them and the palettes
    // (six surfaces, slot k at index k). Both report progress per column; `sink`, when given,
    // learns of each texel column as soon as it and all before it are final.
    bool GenerateHeightMap(const LandscapeDocument& doc, EditorHost& host);
    void GenerateTextureMap(const PaletteSet& palettes, EditorHost& host, TexelColumnSink* sink = nullptr);

    // Threads used by the two stages; 0 (the default) means one per core. Results do not depend on it.
    void setThreadCount(unsigned threads) { threadCount_ = threads; }

    // Sample (i, j), both in 0..4095; only 0..3999 are ever written.
    float& detailHeight(int i, int j);
    float detailHeight(int i, int j) const;
    const Texel& texel(int i, int j) const;

  private:
    struct Buffers;

    Result<void> LoadPalettes(PaletteSet& palettes, EditorHost& host) const;
    Result<void> SaveTiles(TileWriter& writer, EditorHost& host);
    void SampleHeightBlock(int block);
    int8_t ColourBlock(int block, int8_t bandBefore, const PaletteSet& palettes);
    void ComputeBandsBeforeBlocks(unsigned threads);

    std::unique_ptr<Buffers> buffers_;
    unsigned threadCount_ = 0;
    bool running_ = false;
    std::string failureReason_;
};

} // namespace orvalis::editor
