#pragma once
// Random object placement: adds objects at random positions whose ground height lies between two
// limits. Shared by the window's random spread dialog and the batch mode.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "editor/document/LandscapeDocument.h"
#include "shared/Result.h"

namespace orvalis::editor {

// Positions tried for one object before the spread gives up.
inline constexpr int32_t kSpreadAttemptsPerObject = 10000;

struct SpreadChoices {
    int32_t count = 1;  // objects to add, 1..2000
    float upper = 0.0f; // not placed above, metres
    float lower = 0.0f; // not placed below, metres
    bool neverBelowSeaLevel = true;
    std::string meshFile; // bare name, may be empty
};

// The dialog's refusal of limits where lower >= upper.
inline constexpr const char* kSpreadLimitMessage =
    "You cannot set the lower limit to be equal or greater than the upper limit. Please Correct this.";

// The refusal of a mesh name that a package could not carry (too long for a line, a line break,
// a folder in it), said where the name enters: the object panel, random spread, the batch mode.
std::optional<Error> MeshNameRefusal(std::string_view meshFile);

// Appends up to `count` objects, each at the first drawn position that passes the limits. When
// one object finds no position within `attemptsPerObject` draws the spread stops there, so no
// unplaced entry is left behind. Returns how many were placed, or the limit message when
// lower >= upper or the mesh name's refusal (nothing changed). Neither refreshes the object list nor redraws.
Result<int32_t> SpreadObjects(LandscapeDocument& doc, const SpreadChoices& choices,
                              int32_t attemptsPerObject = kSpreadAttemptsPerObject);

} // namespace orvalis::editor
