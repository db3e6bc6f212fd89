#pragma once
// Culling against a camera's real view frustum, for a camera that may be anywhere above the
// landscape (the editor's orbiting view): a cell or water tile is drawn when its bounding box
// reaches into the frustum, so cells larger than the screen near the eye and ground straight
// below a raised eye are kept. The viewer's own frames cull with its ground-level cone instead.
#include <array>
#include <cstdint>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "viewer/world/FrameCulling.h"
#include "viewer/world/WorldData.h"

namespace orvalis::viewer {

// The six planes of projection × view (a left-handed projection with depth 0..1, as
// MakeProjectionMatrix makes), each facing inwards: a point p is inside when
// dot(plane, (p, 1)) >= 0 for all six.
struct ViewFrustum {
    std::array<glm::vec4, 6> planes{};

    static ViewFrustum Of(const glm::mat4& projectionTimesView);
    // False only when the box lies wholly outside one of the planes; a box that is outside
    // the frustum but not outside any single plane counts as inside (drawn to no pixels).
    bool ReachesInto(const glm::vec3& lowest, const glm::vec3& highest) const;
};

// The cells and water tiles whose boxes reach into a frustum: the rectangles around them as
// CullingRanges (for the statistics' candidate count) and the lists, cells in the order the
// grid holds them. The water's boxes span `waterLowest`..`waterHighest`, the heights its
// animation can reach.
struct FrustumSelection {
    CullingRanges ranges;
    std::vector<uint32_t> cells; // indices into WorldData::TerrainCells
    std::vector<uint32_t> tiles; // indices into WorldData::WaterTiles
};

void SelectInFrustum(const ViewFrustum& frustum, const WorldData& world, float waterLowest, float waterHighest,
                     FrustumSelection& selection);

} // namespace orvalis::viewer
