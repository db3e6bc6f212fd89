// Object commands: the object panel's New and Delete, and the random spread dialog's OK.
#include <cstdint>

#include "editor/batch/BatchValues.h"
#include "editor/batch/CommandHandlers.h"
#include "editor/batch/CommandSupport.h"
#include "editor/batch/RandomSpread.h"
#include "shared/Package.h"

namespace orvalis::editor::handlers {

namespace {
// A position slider: 0..2000, x = value ÷ 4.
Result<void> ReadPosition(const CommandArguments& args, std::string_view key, float& coordinate) {
    // A missing option counts as success and leaves the coordinate as the caller set it; ReadScale
    // and ReadMesh treat theirs the same way.
    const std::string* text = args.option(key);
    if (!text) return {};
    // The result counts quarter steps, not grid units: 12.25 comes back as 49, and 49 ÷ 4 restores
    // 12.25.
    auto slider = ParseOnGrid(*text, 0.0, 500.0, 0.25, key);
    if (!slider) return slider.error();
    coordinate = static_cast<float>(static_cast<double>(*slider) / 4.0);
    return {};
}

// The scale slider: 0..9, scale = (value + 1) ÷ 5.
Result<void> ReadScale(const CommandArguments& args, float& scale) {
    const std::string* text = args.option("scale");
    if (!text) return {};
    // Counts fifths from 1 to 10, one more than the slider's own value: 1.4 comes back as 7, where
    // the slider stands at 6. That is why nothing is added before the division.
    auto fifths = ParseOnGrid(*text, 0.2, 2.0, 0.2, "scale");
    if (!fifths) return fifths.error();
    scale = static_cast<float>(static_cast<double>(*fifths) / 5.0);
    return {};
}

// The name has to pass both checks before mesh is assigned, so a refused name leaves the caller's
// value alone.
Result<void> ReadMesh(const CommandArguments& args, std::string& mesh) {
    const std::string* text = args.option("mesh");
    if (!text) return {};
    auto name = ParseBareName(*text, "mesh");
    if (!name) return name.error();
    if (const auto fault = MeshFileNameFault(*name)) return MakeError(ErrorNumber::Unnumbered, "mesh: " + *fault);
    mesh = *name;
    return {};
}

// A spread height limit, one of the lists' entries k ÷ 4 for k = 0..1000.
Result<float> ReadLimit(const CommandArguments& args, std::string_view key) {
    // Unlike the position and scale readers, this one has no default to fall back on, so a missing
    // limit is an error.
    const std::string* text = args.option(key);
    if (!text) return MakeError(ErrorNumber::Unnumbered, "spread: " + std::string(key) + "= is missing");
    auto quarters = ParseOnGrid(*text, 0.0, 250.0, 0.25, key);
    if (!quarters) return quarters.error();
    return static_cast<float>(static_cast<double>(*quarters) / 4.0);
}

// Stops at the first fault, in the order n, upper, lower, sealevel, mesh. Only sealevel may be
// left out; the choice then keeps the default from SpreadChoices.
Result<SpreadChoices> ReadSpreadChoices(const CommandArguments& args) {
    SpreadChoices choices;
    const std::string* count = args.option("n");
    if (!count) return MakeError(ErrorNumber::Unnumbered, "spread: n= is missing");
    auto n = ParseWhole(*count, 1, 2000, "n");
    if (!n) return n.error();
    choices.count = static_cast<int32_t>(*n);
    auto upper = ReadLimit(args, "upper");
    if (!upper) return upper.error();
    auto lower = ReadLimit(args, "lower");
    if (!lower) return lower.error();
    choices.upper = *upper;
    choices.lower = *lower;
    if (const std::string* sea = args.option("sealevel")) {
        auto tick = ParseYesNo(*sea, "sealevel");
        if (!tick) return tick.error();
        choices.neverBelowSeaLevel = *tick;
    }
    // The dialog spreads the object panel's mesh; a script has no panel, so it names the mesh itself.
    if (!args.option("mesh")) return MakeError(ErrorNumber::Unnumbered, "spread: mesh= is missing");
    // ReadMesh accepts a missing option silently, so the check above is what makes the mesh
    // compulsory here.
    if (auto mesh = ReadMesh(args, choices.meshFile); !mesh) return mesh.error();
    return choices;
}
} // namespace

Result<void> ObjectAdd(BatchSession& session, const CommandArguments& args) {
    // The options are read into a scratch entry first, so a bad value is reported before any
    // object has been added to the document.
    ObjectEntry entry;
    // All four reads run while the list is built, before the loop looks at the first result; if
    // several fail, the one reported is the first in the order x, y, scale, mesh.
    for (auto read : {ReadPosition(args, "x", entry.x), ReadPosition(args, "y", entry.y), ReadScale(args, entry.scale),
                      ReadMesh(args, entry.meshFile)})
        if (!read) return read;
    LandscapeDocument& doc = session.document();
    auto changes = doc.beginChanges();
    const int32_t number = doc.AddObject();
    ObjectEntry& added = changes.object(number);
    // Only these four fields are carried over; anything else in the entry stays as AddObject left
    // it. Options not given pass on the defaults of a fresh ObjectEntry.
    added.x = entry.x;
    added.y = entry.y;
    added.scale = entry.scale;
    added.meshFile = entry.meshFile;
    doc.RefreshObjectList(session.host());
    // The printed number is the one object-delete takes, so a script can remove the object again.
    PrintLine(session, "Object: " + std::to_string(number));
    return {};
}

Result<void> ObjectDelete(BatchSession& session, const CommandArguments& args) {
    // Relies on the caller having made sure of one positional argument. The upper bound makes the
    // narrowing to int32_t below lossless: 2147483648 is refused instead of wrapping to a negative
    // number.
    auto number = ParseWhole(args.positional[0], 0, INT32_MAX, "object-delete");
    if (!number) return number.error();
    LandscapeDocument& doc = session.document();
    if (!doc.DeleteObject(static_cast<int32_t>(*number)))
        return MakeError(ErrorNumber::Unnumbered,
                         "object-delete: object " + std::to_string(*number) + " is not in use");
    doc.RefreshObjectList(session.host());
    return {};
}

// Placing fewer objects than asked for is reported as an error, yet nothing is taken back here:
// with n=100 and 60 placed, the 60 stay in the document. The list and the height map are therefore
// refreshed before the count is compared.
Result<void> Spread(BatchSession& session, const CommandArguments& args) {
    auto choices = ReadSpreadChoices(args);
    if (!choices) return choices.error();
    LandscapeDocument& doc = session.document();
    auto placed = SpreadObjects(doc, *choices);
    if (!placed) return placed.error();
    doc.RefreshObjectList(session.host());
    doc.RenderHeightMap(session.host());
    if (*placed < choices->count)
        return MakeError(ErrorNumber::Unnumbered,
                         "spread: only " + std::to_string(*placed) + " of " + std::to_string(choices->count) +
                             " objects were placed; no position within the limits was found in " +
                             std::to_string(kSpreadAttemptsPerObject) + " attempts");
    return {};
}

} // namespace orvalis::editor::handlers
