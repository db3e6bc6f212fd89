#pragma once
// The heights the recovery test's editor leaves unsaved: whole numbers up to 255, so a package
// holds them exactly.
#include "editor/document/LandscapeDocument.h"

namespace orvalis::editor::testing {

inline float RecoveryHeight(int x, int y) { return static_cast<float>((x * 7 + y * 3) % 256); }

inline void SetRecoveryHeights(LandscapeDocument& doc) {
    const auto changes = doc.beginChanges(DocumentChange::Heights);
    for (int x = 0; x < 500; ++x)
        for (int y = 0; y < 500; ++y) doc.height(x, y) = RecoveryHeight(x, y);
}

} // namespace orvalis::editor::testing
