// The "&Erode..." command of the editor window.
#include "editor/modifiers/Erosion.h"
#include "editor/ui/EditorWindow.h"
#include "editor/ui/ErodeDialog.h"

namespace orvalis::editor {

void EditorWindow::erode() {
    // The erosion lets the window breathe; a second Erode meanwhile would be overwritten by the first.
    if (eroding_) return;
    ErodeDialog dialog(erosion_, this);
    if (dialog.exec() != QDialog::Accepted) return;
    erosion_ = dialog.parameters();
    eroding_ = true;
    Erode(document_, erosion_, *this);
    eroding_ = false;
}

} // namespace orvalis::editor
