#include "editor/texture/TextureGenerator.h"

#include <exception>

#include "editor/texture/TextureGeneratorBuffers.h"
#include "editor/texture/TileWriter.h"
#include "shared/Numeric.h"
#include "shared/OneLineText.h"
#include "shared/pictures/PictureDecoding.h"

namespace orvalis::editor {

namespace {

constexpr const char* kProgramTitle = "ridgewright";
constexpr const char* kIdleCaption = "Orvalis: Landscape Generator";

constexpr const char* kFailure = "The Texture Could not be generated successfully";

// A second start from inside the host's event processing would share the buffers with the
// workers of the first; it is turned away instead.
class RunningFlag {
  public:
    explicit RunningFlag(bool& flag) : flag_(flag) { flag_ = true; }
    // Clearing here covers every way out of the command, including the early failure returns and
    // exceptions.
    ~RunningFlag() { flag_ = false; }
    RunningFlag(const RunningFlag&) = delete;
    RunningFlag& operator=(const RunningFlag&) = delete;

  private:
    bool& flag_;
};

} // namespace

std::string PercentText(int done, int total) {
    // The total must not be zero. Example: 7 of 15 is 46.67, shown as "47%".
    return std::to_string(RoundToInt32(double(done) / double(total) * 100.0)) + "%";
}

TextureGenerator::TextureGenerator() : buffers_(std::make_unique<Buffers>()) {}
// Defined here because unique_ptr needs the complete Buffers type to delete it, and the header
// only declares it.
TextureGenerator::~TextureGenerator() = default;

float& TextureGenerator::detailHeight(int i, int j) { return buffers_->DetailHeights.at(i, j); }
float TextureGenerator::detailHeight(int i, int j) const { return buffers_->DetailHeights.at(i, j); }
const Texel& TextureGenerator::texel(int i, int j) const { return buffers_->TextureImage.at(i, j); }

namespace {
TextureOutcome Stop(EditorHost& host) {
    host.setCaption(kIdleCaption);
    host.setProgressWidth(0);
    return TextureOutcome::Cancelled;
}
} // namespace

TextureOutcome TextureGenerator::RenderTextureMap(const LandscapeDocument& doc, const std::string& folderName,
                                                  const std::filesystem::path& programFolder, EditorHost& host) {
    if (folderName.empty() || running_) return TextureOutcome::Cancelled;
    failureReason_.clear();
    const auto fail = [&](std::string reason) {
        failureReason_ = std::move(reason);
        host.showMessage(std::string(kFailure) + "\n" + failureReason_, kProgramTitle, MessageIcon::None);
        return TextureOutcome::Failed;
    };
    // The folder's bitmaps get deleted: only a plain name inside the tex folder is accepted.
    if (!IsSingleFolderName(folderName)) return fail(OneLineText(folderName) + " is not a plain folder name");
    RunningFlag running(running_);
    try {
        // A cancel asked for while a stage runs stops before the next one, until the colouring
        // starts; up to then the folder is untouched.
        GenerateHeightMap(doc, host);
        if (host.cancelRequested()) return Stop(host);
        PaletteSet palettes;
        if (auto loaded = LoadPalettes(palettes, host); !loaded) return fail(loaded.error().description);
        if (host.cancelRequested()) return Stop(host);
        // The tiles are written while the synthesis colours the columns after theirs, so from here
        // on the render runs to its end: a stop would leave the folder half old, half new tiles.
        const std::filesystem::path folder = TileFolder(programFolder, folderName);
        if (folder.empty()) { // nowhere to write: the synthesis runs, then the save fails
            GenerateTextureMap(palettes, host);
            return fail("there is no tex folder in " + programFolder.string());
        }
        TileWriter writer(buffers_->TextureImage, folder, TileWritingThreads(ResolveThreadCount(threadCount_)));
        GenerateTextureMap(palettes, host, &writer);
        if (auto saved = SaveTiles(writer, host); !saved) return fail(saved.error().description);
    } catch (const std::exception& fault) {
        return fail(OneLineText(fault.what()));
    }
    host.setCaption(kIdleCaption);
    host.showMessage("Texture Generated Successfully", kProgramTitle, MessageIcon::None);
    host.setProgressWidth(0);
    return TextureOutcome::Generated;
}

Result<void> TextureGenerator::LoadPalettes(PaletteSet& palettes, EditorHost& host) const {
    palettes.clear();
    palettes.reserve(kPaletteSlots);
    for (int k = 0; k < kPaletteSlots; ++k) {
        host.setCaption("Loading Graphics... [" + std::to_string(k + 1) + "/6]");
        host.processEvents();
        const std::string& file = PaletteFiles[size_t(k)];
        if (file.empty()) {
            palettes.push_back(PaletteSurface::Plain(kPlainSlotColours[size_t(k)]));
        } else {
            auto image = LoadPicture(file);
            if (!image) {
                // Said as the batch palette command says it: a picture refused for a reason names it.
                const Error& fault = image.error();
                const bool unreadable =
                    fault.number == ErrorNumber::FileNotFound || fault.description.ends_with(kNotAPicture);
                return MakeError(fault.number,
                                 "palette " + std::to_string(k) + ": " +
                                     (unreadable ? file + " is not a readable picture" : fault.description));
            }
            palettes.push_back(PaletteSurface::FromImage(*image));
        }
        host.setProgressWidth(float(210 + 10 * k));
    }
    return {};
}

} // namespace orvalis::editor
