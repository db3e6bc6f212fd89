/*
 * Draws the landscape once when a session is built, and creates the texture generator on the first
 * textures() call, then reuses it.
 */
#include "editor/batch/BatchSession.h"

namespace orvalis::editor {

BatchSession::BatchSession(std::filesystem::path programFolder, BatchHost& host, std::FILE* out)
    : programFolder_(std::move(programFolder)), host_(host), out_(out) {
    doc_.RenderHeightMap(host_);
}

TextureGenerator& BatchSession::textures() {
    if (!textures_) textures_ = std::make_unique<TextureGenerator>();
    return *textures_;
}

} // namespace orvalis::editor
