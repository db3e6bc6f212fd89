// Batch commands on the landscape as a whole: seed, new, open, save, heightmaps, modifiers, undo,
// the preview and info.
#include <algorithm>
#include <charconv>
#include <limits>
#include <optional>

#include "editor/batch/BatchValues.h"
#include "editor/batch/CommandHandlers.h"
#include "editor/batch/CommandSupport.h"
#include "editor/batch/HeightmapInterchange.h"
#include "editor/batch/MeshExport.h"
#include "editor/batch/PreviewPicture.h"
#include "editor/document/LandscapeFile.h"
#include "editor/modifiers/Modifiers.h"
#include "shared/OneLineText.h"

namespace orvalis::editor::handlers {

namespace {
// Names are tried first and an index second, so a modifier whose name consisted of digits would be
// found by that name. A word of digits only goes to ParseWhole with the limits 0 to kModifierCount
// - 1; everything else, "-1" and the empty word included, ends as an unknown modifier.
Result<int> ModifierIndex(const std::string& word) {
    const auto& names = ModifierNames();
    for (int i = 0; i < kModifierCount; ++i)
        if (names[i] == word) return i;
    if (!word.empty() && std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        auto index = ParseWhole(word, 0, kModifierCount - 1, "modifier");
        if (!index) return index.error();
        return static_cast<int>(*index);
    }
    return MakeError(ErrorNumber::Unnumbered, "apply: unknown modifier \"" + OneLineText(word) + "\"");
}

// One slider's value from its option, or the slider's initial value when it is not given.
Result<void> ReadSlider(const CommandArguments& args, std::string_view key, int64_t min, int64_t max, int32_t& slider) {
    const std::string* text = args.option(key);
    // A key that was not given leaves the slider untouched, so it keeps what the
    // ModifierParameters constructor put there.
    if (!text) return {};
    auto value = ParseWhole(*text, min, max, key);
    if (!value) return value.error();
    slider = static_cast<int32_t>(*value);
    return {};
}

// The braced list runs all four reads before the loop looks at the first result. With several bad
// sliders the error reported is the first in list order (iterations, variation, smoothness,
// radius), not the first on the script line.
Result<ModifierParameters> ReadSliders(const CommandArguments& args) {
    ModifierParameters p;
    for (auto read :
         {ReadSlider(args, "iterations", 1, 1000, p.iterations), ReadSlider(args, "variation", 1, 1000, p.variation),
          ReadSlider(args, "smoothness", 1, 100, p.smoothness), ReadSlider(args, "radius", 0, 250, p.radius)})
        if (!read) return read.error();
    return p;
}

// Three outcomes have to stay apart: an error, a given number, and an empty optional for a key
// that is absent. Without "low" the importer picks its own lower end, whereas low=0 fixes that end
// at 0.
Result<std::optional<double>> ReadMetres(const CommandArguments& args, std::string_view key) {
    const std::string* text = args.option(key);
    if (!text) return std::optional<double>();
    auto value = ParseNumber(*text, -kLargestHeight, kLargestHeight, key);
    if (!value) return value.error();
    return std::optional<double>(*value);
}

Result<HeightImportOptions> ReadImportOptions(const CommandArguments& args) {
    HeightImportOptions options;
    auto low = ReadMetres(args, "low");
    if (!low) return low.error();
    auto high = ReadMetres(args, "high");
    if (!high) return high.error();
    options.low = *low;
    options.high = *high;
    if (const std::string* text = args.option("region")) {
        // The count of 4 is what the indexing v[0] to v[3] below relies on. The limits apply to
        // each number by itself; whether the rectangle fits the raster is not known here, since no
        // file has been opened yet.
        auto values = ParseWholeList(*text, 4, 0, kLargestRasterSide, "region");
        if (!values) return values.error();
        const auto& v = *values;
        options.region = RasterRegion{int(v[0]), int(v[1]), int(v[2]), int(v[3])};
    }
    return options;
}

// The landscape must hold at least one cell, because the iterator max_element returns is
// dereferenced directly.
float HighestHeight(const LandscapeDocument& doc) {
    const auto highest = std::max_element(doc.Landscape().begin(), doc.Landscape().end(),
                                          [](const auto& a, const auto& b) { return a.height < b.height; });
    return highest->height;
}

int32_t PlacedObjects(const LandscapeDocument& doc) {
    int32_t placed = 0;
    // Objects count from 1, so slot 0 is skipped, and the index stays below the size of the array
    // as well as within ObjectCount(). With a count of 3 and an array of 3 slots, slots 1 and 2
    // are looked at.
    for (int32_t i = 1; i <= doc.ObjectCount() && i < static_cast<int32_t>(doc.Objects().size()); ++i)
        placed += doc.Objects()[i].isPlaced() ? 1 : 0;
    return placed;
}
} // namespace

// Like the other handlers that read positional[0], this relies on the caller having checked the
// number of words. The seed is parsed before the document's random source is replaced, so a bad
// word leaves the old source in place.
Result<void> Seed(BatchSession& session, const CommandArguments& args) {
    auto seed = ParseSeed(args.positional[0]);
    if (!seed) return seed.error();
    session.document().setRandomSource(std::make_unique<EditorRandom>(*seed));
    return {};
}

Result<void> New(BatchSession& session, const CommandArguments&) {
    session.document().NewLandscape(session.host());
    return {};
}

Result<void> Open(BatchSession& session, const CommandArguments& args) {
    auto path = ScriptPath(args.positional[0]);
    if (!path) return path.error();
    // OpenLandscape tells only success or failure; the reason went to the host as a message, which
    // ShownFailure turns into the error, with this text as the fallback.
    if (!OpenLandscape(session.document(), *path, session.host()))
        return ShownFailure(session, "The landscape could not be opened");
    // Recorded only after a successful open, so a failed one keeps the earlier path, from which
    // ExportMesh takes its name.
    session.setPackagePath(*path);
    return {};
}

Result<void> Save(BatchSession& session, const CommandArguments& args) {
    auto path = ScriptPath(args.positional[0]);
    if (!path) return path.error();
    if (!SaveLandscape(session.document(), *path, session.host()))
        return ShownFailure(session, "The landscape could not be saved");
    // From here on the saved file is the session's package, so a later ExportMesh is named after
    // it; a failed save leaves the earlier path.
    session.setPackagePath(*path);
    return {};
}

Result<void> ImportHeights(BatchSession& session, const CommandArguments& args) {
    auto path = ScriptPath(args.positional[0]);
    if (!path) return path.error();
    // The options are read in full before the import starts, so a malformed one ends the command
    // before the heightmap is opened or the document changed.
    auto options = ReadImportOptions(args);
    if (!options) return options.error();
    return editor::ImportHeights(session.document(), *path, *options, session.host());
}

Result<void> ExportHeights(BatchSession& session, const CommandArguments& args) {
    auto path = ScriptPath(args.positional[0]);
    if (!path) return path.error();
    return editor::ExportHeights(session.document(), *path);
}

Result<void> ExportMesh(BatchSession& session, const CommandArguments& args) {
    auto path = ScriptPath(args.positional[0]);
    if (!path) return path.error();
    // The name handed to the export is the package's file name without folder and extension:
    // "maps/hills.ext" gives "hills", and a session without a package path gives an empty name.
    MeshExportSource source{session.programFolder(), session.packagePath().stem().string()};
    if (const std::string* name = args.option("textures")) {
        auto bare = ParseBareName(*name, "textures");
        if (!bare) return bare.error();
        source.textureName = *bare;
    }
    return editor::ExportMesh(session.document(), *path, source, session.host());
}

// Both the modifier and the sliders are checked before ApplyModifier runs, so a bad word leaves
// the landscape as it was. All four sliders are range checked whichever modifier was named.
Result<void> Apply(BatchSession& session, const CommandArguments& args) {
    auto index = ModifierIndex(args.positional[0]);
    if (!index) return index.error();
    auto sliders = ReadSliders(args);
    if (!sliders) return sliders.error();
    ApplyModifier(session.document(), *index, *sliders, session.host());
    return {};
}

Result<void> Undo(BatchSession& session, const CommandArguments&) {
    session.document().RestoreUndoSnapshot();
    return {};
}

// The picture file is optional, the rendering is not: without a path the command only refreshes
// the document's preview. A given path is resolved first, so a bad one stops the command before
// anything is rendered, and saving comes last because it takes the picture from that preview.
Result<void> RenderHeightMap(BatchSession& session, const CommandArguments& args) {
    std::optional<std::filesystem::path> target;
    if (!args.positional.empty()) {
        auto path = ScriptPath(args.positional[0]);
        if (!path) return path.error();
        target = *path;
    }
    session.document().RenderHeightMap(session.host());
    if (!target) return {};
    return SavePreviewPicture(session.document().preview(), *target);
}

Result<void> Info(BatchSession& session, const CommandArguments&) {
    const LandscapeDocument& doc = session.document();
    PrintLine(session, "max height: " + FormatFloat(HighestHeight(doc)));
    PrintLine(session, "objects: " + std::to_string(PlacedObjects(doc)));
    PrintLine(session, "water level: " + FormatFloat(doc.Settings().WaterLevel));
    PrintLine(session, "water roughness: " + FormatFloat(doc.Settings().WaterRoughness));
    return {};
}

} // namespace orvalis::editor::handlers
