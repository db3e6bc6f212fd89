#pragma once
#include "shared/PackageArgument.h"

namespace orvalis::editor {

// The one argument that opens a package in the window, as a file manager passes it; anything
// else stays the batch mode's to judge.
using orvalis::IsPackageArgument;

// Creates the application, shows the editor window (opening the package a package argument
// names) and runs until it closes.
int RunEditorWindow(int argc, char** argv);

} // namespace orvalis::editor
