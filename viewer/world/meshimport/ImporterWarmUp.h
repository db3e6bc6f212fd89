#pragma once

namespace orvalis::viewer {

// Runs the importer once over a tiny mesh held in memory, so that a parser started ahead of need
// has its code paged in before the real file arrives.
void WarmUpMeshImporter();

} // namespace orvalis::viewer
