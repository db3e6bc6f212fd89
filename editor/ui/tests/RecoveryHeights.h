#pragma once
// The heights the recovery test's editor leaves unsaved: whole numbers up to 255, so a package
// holds them exactly.
#include "editor/document/LandscapeDocument.h"
#include "editor/document/tests/DocumentEdits.h"

namespace orvalis::editor::testing {

inline float RecoveryHeight(int x, int y) { return static_cast<float>((x * 7 + y * 3) % 256); }

inline void SetRecoveryHeights(LandscapeDocument& doc) { WriteHeights(doc, RecoveryHeight); }

} // namespace orvalis::editor::testing
