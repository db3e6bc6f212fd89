#pragma once
// Names the two programs share (tex, obj, hmp, texture tiles) are written in lower case and looked up
// without regard to case, so folders made on a case-insensitive system are found too.
#include <filesystem>
#include <optional>
#include <string_view>

namespace orvalis {

// The entry of `folder` whose name equals `name` ignoring ASCII case; an exact match wins.
std::optional<std::filesystem::path> FindIgnoringCase(const std::filesystem::path& folder, std::string_view name);

// Resolves a relative path one component at a time with FindIgnoringCase. Returns the path as it
// would be written (lower-case form kept) when some component does not exist.
std::filesystem::path ResolveIgnoringCase(const std::filesystem::path& base, const std::filesystem::path& relative);

} // namespace orvalis
