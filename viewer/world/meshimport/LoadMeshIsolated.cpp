/*
 * Parses one file through a session made for this call alone, handing on the caller's time limit.
 */
#include "viewer/world/meshimport/MeshData.h"
#include "viewer/world/meshimport/MeshParserSession.h"

namespace orvalis::viewer {

Result<MeshData> LoadMeshIsolated(const std::filesystem::path& file, std::chrono::milliseconds timeLimit) {
    MeshParserSession session;
    return session.Parse(file, timeLimit);
}

} // namespace orvalis::viewer
