#pragma once
// The landscape the save tests and the package tool write: heights h = x, so every interior
// normal is (−0.70710677, 0.70710677, 0); three objects with the second deleted; fog 11, 22, 33,
// water 128, 1, 2, 3 at level 12 with roughness 2.5, and four sky textures.
#include "editor/document/LandscapeDocument.h"

namespace orvalis::editor::testing {

inline LandscapeDocument SampleDocument() {
    LandscapeDocument doc;
    {
        auto changes = doc.beginChanges();
        const GridCells cells = changes.heights();
        for (int y = 0; y < kGrid; ++y)
            for (int x = 0; x < kGrid; ++x) cells.height(x, y) = float(x);
        WorldSettings& settings = changes.settings();
        settings.fogRed = 11, settings.fogGreen = 22, settings.fogBlue = 33;
        settings.waterAlpha = 128, settings.waterRed = 1, settings.waterGreen = 2, settings.waterBlue = 3;
        settings.WaterLevel = 12.0f;
        settings.WaterRoughness = 2.5f;
        settings.SkyTextureNames = {"n.bmp", "e.bmp", "s.bmp", "w.bmp"};
        for (int i = 0; i < 3; ++i) doc.AddObject();
        changes.object(1) = {10.25f, 0.0f, 20.5f, 1.0f, "tree.x", kTrue};
        changes.object(2) = {30.0f, 0.0f, 40.0f, 2.0f, "rock.x", kTrue};
        changes.object(3) = {499.5f, 0.0f, 1.0f, 0.5f, "hut.x", kTrue};
    }
    doc.DeleteObject(2);
    return doc;
}

} // namespace orvalis::editor::testing
