#pragma once
// The landscape the save tests and the package tool write: heights h = x, so every interior
// normal is (−0.70710677, 0.70710677, 0); three objects with the second deleted; fog 11, 22, 33,
// water 128, 1, 2, 3 at level 12 with roughness 2.5, and four sky textures.
#include "editor/document/LandscapeDocument.h"

namespace orvalis::editor::testing {

inline LandscapeDocument SampleDocument() {
    LandscapeDocument doc;
    for (int y = 0; y < kGrid; ++y)
        for (int x = 0; x < kGrid; ++x) doc.height(x, y) = float(x);
    doc.Settings.fogRed = 11, doc.Settings.fogGreen = 22, doc.Settings.fogBlue = 33;
    doc.Settings.waterAlpha = 128, doc.Settings.waterRed = 1, doc.Settings.waterGreen = 2, doc.Settings.waterBlue = 3;
    doc.Settings.WaterLevel = 12.0f;
    doc.Settings.WaterRoughness = 2.5f;
    doc.Settings.SkyTextureNames = {"n.bmp", "e.bmp", "s.bmp", "w.bmp"};
    for (int i = 0; i < 3; ++i) doc.AddObject();
    doc.Objects[1] = {10.25f, 0.0f, 20.5f, 1.0f, "tree.x", kTrue};
    doc.Objects[2] = {30.0f, 0.0f, 40.0f, 2.0f, "rock.x", kTrue};
    doc.Objects[3] = {499.5f, 0.0f, 1.0f, 0.5f, "hut.x", kTrue};
    doc.DeleteObject(2);
    return doc;
}

} // namespace orvalis::editor::testing
