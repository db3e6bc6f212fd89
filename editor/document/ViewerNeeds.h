#pragma once
// What the viewer needs beside a package before it shows the world, and what a world lacks:
// the four sky texture names, their files in tex/, and the 256 texture tiles in tex/NAME/ (NAME
// being the package's file name without its extension). The viewer refuses a world that lacks
// any of them, so the editor's Save names what is missing.
#include <filesystem>
#include <string>
#include <vector>

#include "shared/LandscapeModel.h"

namespace orvalis::editor {

inline constexpr int kViewerTileCount = 256;

// One line for each thing the viewer would miss, in the order it loads them; empty when nothing is.
std::vector<std::string> MissingForViewer(const std::filesystem::path& programFolder, const WorldSettings& settings,
                                          const std::string& packageFileName);

} // namespace orvalis::editor
