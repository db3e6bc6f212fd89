#pragma once
// Running a batch script line by line against one session.
#include <cstdio>
#include <istream>

#include "editor/batch/BatchSession.h"
#include "editor/batch/ScriptLines.h"

namespace orvalis::editor {

// Runs every command in order. The first failing line, or a line or script over its limit, stops
// the script: "line N: " and the message go to `errors` and the result is 1; otherwise 0.
int RunScript(std::istream& script, BatchSession& session, std::FILE* errors, ScriptLimits limits = {});

} // namespace orvalis::editor
