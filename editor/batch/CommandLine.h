#pragma once

namespace orvalis::editor {

// Handles ridgewright's command-line options (batch mode, help); returns the exit status.
int RunCommandLine(int argc, char** argv);

} // namespace orvalis::editor
