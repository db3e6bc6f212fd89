// The "&Erode..." command of the editor window.
#include "editor/modifiers/Erosion.h"
#include "editor/ui/EditorBusy.h"
#include "editor/ui/ErodeDialog.h"

namespace orvalis::editor {

void EditorWindow::erode() {
    // The erosion lets the window breathe; while it runs nothing else may change the document.
    if (busy_) return;
    ErodeDialog dialog(erosion_, this);
    if (dialog.exec() != QDialog::Accepted) return;
    erosion_ = dialog.parameters();
    const BusyScope busy(*this);
    Erode(document_, erosion_, *this);
}

} // namespace orvalis::editor
