/*
 * Each object is placed by drawing positions until the ground height at one of them passes the
 * limits. Limits and mesh name are checked before the first draw, so a refusal leaves the document
 * unchanged. One object running out of attempts ends the run with fewer placed.
 */
#include "editor/batch/RandomSpread.h"

#include <cctype>
#include <optional>

#include "shared/Numeric.h"
#include "shared/Package.h"

namespace orvalis::editor {

namespace {
struct Placement {
    float x = 0.0f;
    float y = 0.0f;
    float height = 0.0f;
};

// One coordinate: 0..500 in steps of 0.25, as the position sliders allow.
float DrawCoordinate(RandomSource& random) {
    // A draw of 0.3333 gives 666.6, rounds to 667 and becomes 166.75.
    return static_cast<float>(RoundHalfEven(static_cast<double>(random.draw()) * 2000.0) / 4.0);
}

bool Acceptable(const LandscapeDocument& doc, const SpreadChoices& choices, float height) {
    // Written as a negated range so that a NaN height is refused too.
    if (!(choices.lower <= height && height <= choices.upper)) return false;
    // Height counts in tenths and the water level in fifths: level 50 asks for a height of at
    // least 100.
    return !choices.neverBelowSeaLevel || height / 10.0f >= doc.Settings().WaterLevel / 5.0f;
}

std::optional<Placement> FindPlacement(LandscapeDocument& doc, const SpreadChoices& choices, int32_t attempts) {
    for (int32_t attempt = 0; attempt < attempts; ++attempt) {
        Placement p;
        // Every attempt uses two draws, x before y; swapping them changes the positions a given
        // random state yields.
        p.x = DrawCoordinate(doc.random());
        p.y = DrawCoordinate(doc.random());
        p.height = doc.GroundHeight(p.x, p.y);
        if (Acceptable(doc, choices, p.height)) return p;
    }
    return std::nullopt;
}
} // namespace

std::optional<Error> MeshNameRefusal(std::string_view meshFile) {
    if (meshFile.empty()) return std::nullopt;
    const auto fault = MeshFileNameFault(meshFile);
    if (!fault) return std::nullopt;
    std::string text = *fault;
    text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    return MakeError(ErrorNumber::Unnumbered, text + "; the object cannot be saved with it.");
}

Result<int32_t> SpreadObjects(LandscapeDocument& doc, const SpreadChoices& choices, int32_t attemptsPerObject) {
    if (choices.lower >= choices.upper) return MakeError(ErrorNumber::Unnumbered, kSpreadLimitMessage);
    if (const auto fault = MeshNameRefusal(choices.meshFile)) return *fault;
    int32_t placed = 0;
    auto changes = doc.beginChanges();
    for (; placed < choices.count; ++placed) {
        const auto placement = FindPlacement(doc, choices, attemptsPerObject);
        if (!placement) break;
        ObjectEntry& entry = changes.object(doc.AddObject());
        entry.meshFile = choices.meshFile;
        entry.x = placement->x;
        entry.y = placement->y;
        entry.height = placement->height;
    }
    return placed;
}

} // namespace orvalis::editor
