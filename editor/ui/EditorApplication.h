#pragma once

namespace orvalis::editor {

// The one argument that opens a package in the window, as a file manager passes it: a name ending
// in .lnd (any case) or a zip archive; anything else stays the batch mode's to judge.
bool IsPackageArgument(int argc, char** argv);

// Creates the application, shows the editor window (opening the package a package argument
// names) and runs until it closes.
int RunEditorWindow(int argc, char** argv);

} // namespace orvalis::editor
