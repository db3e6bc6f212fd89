#include "editor/texture/TextureGenerator.h"

#include <exception>

#include "editor/texture/TextureGeneratorBuffers.h"
#include "editor/texture/TileWriter.h"
#include "shared/Numeric.h"

namespace orvalis::editor {

namespace {

constexpr const char* kProgramTitle = "ridgewright";
constexpr const char* kIdleCaption = "Orvalis: Landscape Generator";

TextureOutcome Fail(EditorHost& host) {
    host.showMessage("The Texture Could not be generated successfully", kProgramTitle, MessageIcon::None);
    return TextureOutcome::Failed;
}

// A second start from inside the host's event processing would share the buffers with the
// workers of the first; it is turned away instead.
class RunningFlag {
  public:
    explicit RunningFlag(bool& flag) : flag_(flag) { flag_ = true; }
    ~RunningFlag() { flag_ = false; }
    RunningFlag(const RunningFlag&) = delete;
    RunningFlag& operator=(const RunningFlag&) = delete;

  private:
    bool& flag_;
};

} // namespace

std::string PercentText(int done, int total) {
    return std::to_string(RoundToInt32(double(done) / double(total) * 100.0)) + "%";
}

TextureGenerator::TextureGenerator() : buffers_(std::make_unique<Buffers>()) {}
TextureGenerator::~TextureGenerator() = default;

float& TextureGenerator::detailHeight(int i, int j) { return buffers_->DetailHeights.at(i, j); }
float TextureGenerator::detailHeight(int i, int j) const { return buffers_->DetailHeights.at(i, j); }
const Texel& TextureGenerator::texel(int i, int j) const { return buffers_->TextureImage.at(i, j); }

TextureOutcome TextureGenerator::RenderTextureMap(const LandscapeDocument& doc, const std::string& folderName,
                                                  const std::filesystem::path& programFolder, EditorHost& host) {
    if (folderName.empty() || running_) return TextureOutcome::Cancelled;
    // The folder's bitmaps get deleted: only a plain name inside the tex folder is accepted.
    if (!IsSingleFolderName(folderName)) return Fail(host);
    RunningFlag running(running_);
    try {
        GenerateHeightMap(doc, host);
        PaletteSet palettes;
        if (!LoadPalettes(palettes, host)) return Fail(host);
        // The tiles are written while the synthesis colours the columns after theirs.
        TileWriter writer(buffers_->TextureImage, TileFolder(programFolder, folderName));
        GenerateTextureMap(palettes, host, [&writer](int column) { writer.ColumnDone(column); });
        if (!SaveTiles(writer, host)) return Fail(host);
    } catch (const std::exception&) {
        return Fail(host);
    }
    host.setCaption(kIdleCaption);
    host.showMessage("Texture Generated Successfully", kProgramTitle, MessageIcon::None);
    host.setProgressWidth(0);
    return TextureOutcome::Generated;
}

bool TextureGenerator::LoadPalettes(PaletteSet& palettes, EditorHost& host) const {
    palettes.clear();
    palettes.reserve(kPaletteSlots);
    for (int k = 0; k < kPaletteSlots; ++k) {
        host.setCaption("Loading Graphics... [" + std::to_string(k + 1) + "/6]");
        host.processEvents();
        auto surface = PaletteSurface::ForSlot(k, PaletteFiles[size_t(k)]);
        if (!surface) return false;
        palettes.push_back(std::move(*surface));
        host.setProgressWidth(float(210 + 10 * k));
    }
    return true;
}

} // namespace orvalis::editor
