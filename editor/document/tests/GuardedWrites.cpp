// Writes to a document, one way per case. Only the GuardedWrites tests build this file: the writes
// through a change scope compile; each way around one is refused by the compiler.
#include "editor/document/LandscapeDocument.h"

namespace orvalis::editor {

void WriteTheDocument(LandscapeDocument& doc) {
#if defined(GUARDED_WRITE_HeightThroughTheGrid)
    doc.Landscape()[0].height = 1.0f;
#elif defined(GUARDED_WRITE_HeightAtAPoint)
    doc.height(1, 2) = 1.0f;
#elif defined(GUARDED_WRITE_NormalAtAPoint)
    doc.cell(1, 2).normalY = 1.0f;
#elif defined(GUARDED_WRITE_ObjectThroughTheList)
    doc.Objects()[1].scale = 2.0f;
#elif defined(GUARDED_WRITE_SettingsThroughTheirAccessor)
    doc.Settings().WaterLevel = 3.0f;
#elif defined(GUARDED_WRITE_ViewOfAScopeThatEndsAtOnce)
    doc.beginChanges().heights()[0].height = 1.0f;
#elif defined(GUARDED_WRITE_ViewKeptBeyondItsScope)
    auto changes = doc.beginChanges();
    const GridCells cells = changes.heights();
    GridCells kept = cells;
    kept[0].height = 1.0f;
#elif defined(GUARDED_WRITE_ScopeMadeByHand)
    DocumentChangeScope changes(doc);
    changes.settings().WaterLevel = 3.0f;
#else
    auto changes = doc.beginChanges();
    changes.heights()[0].height = 1.0f;
    changes.heights({1, 2, 1, 2}).height(1, 2) = 1.0f;
    changes.heights().cell(1, 2).normalY = 1.0f;
    changes.object(1).scale = 2.0f;
    changes.settings().WaterLevel = 3.0f;
    const GridCells cells = changes.heights();
    cells[0].height = 1.0f;
#endif
}

} // namespace orvalis::editor
