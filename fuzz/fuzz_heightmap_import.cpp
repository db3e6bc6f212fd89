// Heightmap import (.r32 and PNG): all 250,000 finite heights, or an error and the document
// untouched.
#include <QImage>

#include <cmath>

#include "editor/batch/HeightmapInterchange.h"
#include "fuzz/FuzzSupport.h"

// Writes the fuzzed bytes to a scratch file, named as PNG or .r32 by one bool, and imports it. The
// document is static and outlives a run, so every height is first reset to -1.5, in a scope that
// closes before the import. A failed import must leave that marker in every 997th cell; a good one
// is checked cell by cell.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace orvalis;
    using namespace orvalis::editor;
    static LandscapeDocument doc;
    FuzzedDataProvider input(data, size);
    const bool png = input.ConsumeBool();
    const auto path = fuzz::ScratchFolder() / (png ? "f.png" : "f.r32");
    fuzz::WriteFile(path, input.ConsumeRemainingBytesAsString());

    {
        auto changes = doc.beginChanges();
        for (auto& cell : changes.heights()) cell.height = -1.5f; // a marker a failed import keeps
    }
    if (!ImportHeights(doc, path)) {
        for (int i = 0; i < kCells; i += 997) fuzz::Require(doc.Landscape()[i].height == -1.5f, "failed import keeps");
        return 0;
    }
    for (const auto& cell : doc.Landscape()) {
        fuzz::Require(std::isfinite(cell.height), "imported heights are finite");
        if (png) fuzz::Require(cell.height >= 0.0f && cell.height <= 255.0f, "PNG heights are 0..255");
    }
    return 0;
}
