#pragma once
// Rasters written through GDAL into memory, so the caller writes the bytes the way every other
// export does (a temporary file renamed over the target).
#include <string>
#include <vector>

#include "shared/Result.h"

namespace orvalis::editor {

// A width × height single-band Float32 GeoTIFF of `cells` (x fastest, the first row at the top).
Result<std::string> EncodeFloatGeoTiff(const std::vector<float>& cells, int width, int height);

} // namespace orvalis::editor
