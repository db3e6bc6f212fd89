#pragma once
// Everything one batch run works on: the landscape, the texture generator's palette and buffers,
// the host, the program folder and where the commands print.
#include <cstdio>
#include <filesystem>
#include <memory>

#include "editor/batch/BatchHost.h"
#include "editor/document/LandscapeDocument.h"
#include "editor/texture/TextureGenerator.h"

namespace orvalis::editor {

class BatchSession {
  public:
    // Starts from the editor's start-up state: a flat landscape at 0, drawn once.
    BatchSession(std::filesystem::path programFolder, BatchHost& host, std::FILE* out);

    LandscapeDocument& document() { return doc_; }
    BatchHost& host() { return host_; }
    const std::filesystem::path& programFolder() const { return programFolder_; }
    std::FILE* out() const { return out_; }
    // Created on first use: its buffers are large and most scripts never texture.
    TextureGenerator& textures();
    // The package last opened or saved, whose name the texture folder of a mesh export takes by
    // default; empty before either.
    const std::filesystem::path& packagePath() const { return packagePath_; }
    void setPackagePath(std::filesystem::path path) { packagePath_ = std::move(path); }

  private:
    LandscapeDocument doc_;
    std::filesystem::path programFolder_;
    BatchHost& host_;
    std::FILE* out_;
    std::unique_ptr<TextureGenerator> textures_;
    std::filesystem::path packagePath_;
};

} // namespace orvalis::editor
