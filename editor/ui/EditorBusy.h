#pragma once
// The window's busy state for the length of a scope: set on construction, cleared on every way out.
#include "editor/ui/EditorWindow.h"

namespace orvalis::editor {

class EditorWindow::BusyScope {
  public:
    explicit BusyScope(EditorWindow& window) : window_(window) { window_.setBusy(true); }
    ~BusyScope() { window_.setBusy(false); }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

  private:
    EditorWindow& window_;
};

} // namespace orvalis::editor
