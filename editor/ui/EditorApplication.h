#pragma once

namespace orvalis::editor {

// Creates the application, shows the editor window and runs until it closes.
int RunEditorWindow(int argc, char** argv);

} // namespace orvalis::editor
