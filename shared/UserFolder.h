#pragma once
// The program folder of an installed program in the user's data home. The first start makes it
// from the bundled content: hmp/'s packages are copied, since they are the user's to save over;
// every other file is a link to its bundled original, inside folders of the user's own, so the
// editor can write new tile folders beside them and replace the tiles it renders again.
#include <filesystem>

#include "shared/Result.h"

namespace orvalis {

// The folders every program folder has.
inline constexpr const char* kProgramSubfolders[] = {"hmp", "tex", "obj", "palettes"};

// Makes `user` from `bundled` when it is not there yet, built beside it and renamed into place, so
// no start ever sees half a folder; starts at the same moment take turns through a lock on the data
// home folder itself, which leaves no file behind. On every start the folders are made again if
// gone, a folder holding nothing of the user's gets the bundled content as a first start would, the
// bundled files directly in tex/, obj/ and palettes/ that the user folder lacks are linked (a newer
// install brings them), and links whose original moved are pointed at it again. Files of the user's
// own are never touched.
Result<void> SetUpUserFolder(const std::filesystem::path& bundled, const std::filesystem::path& user);

} // namespace orvalis
