/*
 * Declares the functions that the command table points to, one for each command, along with the
 * texts and keys that fill the erode row. The handlers share the CommandHandler signature, so the
 * table can store them as plain function pointers and a caller can run any of them the same way.
 * They report failure through the returned Result.
 */
#pragma once
// The handlers behind the batch command table, grouped by what they edit.
#include "editor/batch/BatchCommands.h"

namespace orvalis::editor::handlers {

Result<void> Seed(BatchSession& session, const CommandArguments& args);
Result<void> New(BatchSession& session, const CommandArguments& args);
Result<void> Open(BatchSession& session, const CommandArguments& args);
Result<void> Save(BatchSession& session, const CommandArguments& args);
Result<void> ImportHeights(BatchSession& session, const CommandArguments& args);
Result<void> ExportHeights(BatchSession& session, const CommandArguments& args);
Result<void> ExportMesh(BatchSession& session, const CommandArguments& args);
Result<void> Apply(BatchSession& session, const CommandArguments& args);
Result<void> Undo(BatchSession& session, const CommandArguments& args);
Result<void> RenderHeightMap(BatchSession& session, const CommandArguments& args);
Result<void> Info(BatchSession& session, const CommandArguments& args);

Result<void> World(BatchSession& session, const CommandArguments& args);

Result<void> ObjectAdd(BatchSession& session, const CommandArguments& args);
Result<void> ObjectDelete(BatchSession& session, const CommandArguments& args);
Result<void> Spread(BatchSession& session, const CommandArguments& args);

Result<void> Palette(BatchSession& session, const CommandArguments& args);
Result<void> Texture(BatchSession& session, const CommandArguments& args);

Result<void> Erode(BatchSession& session, const CommandArguments& args);
// The erode command's words and help text, made from the erosion settings.
std::string_view ErodeSynopsis();
// Like the synopsis, this is a view that the table keeps until the program ends, so the text
// behind it must live as long.
std::string_view ErodeSummary();
// The vector is handed over to the table, but its elements are views, so the key texts must
// outlive it too.
std::vector<std::string_view> ErodeOptionKeys();

} // namespace orvalis::editor::handlers
