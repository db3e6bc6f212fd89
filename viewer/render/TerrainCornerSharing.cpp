#include "viewer/render/TerrainCornerSharing.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <unordered_map>
#include <utility>

namespace orvalis::viewer {

namespace {

bool SameVertex(const TerrainVertex& a, const TerrainVertex& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

uint8_t TileOf(const TerrainCell& cell) {
    return static_cast<uint8_t>((cell.tileColumn % kTerrainBatchTiles) * kTerrainBatchTiles +
                                cell.tileRow % kTerrainBatchTiles);
}

struct VertexKey {
    uint8_t tile;
    float x, z;
    bool operator==(const VertexKey&) const = default;
};
struct VertexKeyHash {
    size_t operator()(const VertexKey& k) const {
        uint32_t x, z;
        std::memcpy(&x, &k.x, 4);
        std::memcpy(&z, &k.z, 4);
        return (static_cast<size_t>(x) * 0x9E3779B1u) ^ (static_cast<size_t>(z) << 1) ^
               (static_cast<size_t>(k.tile) << 48);
    }
};

// The grid point of a coordinate: a whole number 0 ≤ c < kGridSize whose bits are those of that
// number (so -0 is not taken for 0), or -1.
int32_t GridCoordinate(float c) {
    if (!(c >= 0.0f && c < static_cast<float>(kGridSize))) return -1;
    const auto whole = static_cast<int32_t>(c);
    if (std::bit_cast<uint32_t>(static_cast<float>(whole)) != std::bit_cast<uint32_t>(c)) return -1;
    return whole;
}

SharedTerrainCorners Prepared(size_t cellCount) {
    SharedTerrainCorners result;
    result.vertices.reserve(cellCount + cellCount / 8);
    result.tileOfCell.reserve(cellCount);
    result.cellCorners.reserve(cellCount);
    return result;
}

} // namespace

bool SharedTerrainCorners::operator==(const SharedTerrainCorners& other) const {
    return cellCorners == other.cellCorners && tileOfCell == other.tileOfCell &&
           vertices.size() == other.vertices.size() &&
           std::equal(vertices.begin(), vertices.end(), other.vertices.begin(), SameVertex);
}

namespace {

// The walk both searches share. `find(tile, v, next)` gives the place that holds the key's vertex
// number, having put `next` there when the key is new, and whether it was new; a null place gives up.
// A corner is shared only within one tile (its texture coordinates differ across tiles) and only
// when all of its attributes are the same bits.
template <class Find>
std::optional<SharedTerrainCorners> ShareCornersThrough(std::span<const TerrainCell> cells, Find&& find) {
    SharedTerrainCorners result = Prepared(cells.size());
    for (const TerrainCell& cell : cells) {
        const uint8_t tile = TileOf(cell);
        result.tileOfCell.push_back(tile);
        std::array<uint32_t, 4> corners{};
        for (size_t k = 0; k < 4; ++k) {
            const TerrainVertex& v = cell.vertices[k];
            const auto next = static_cast<uint32_t>(result.vertices.size());
            const auto [place, added] = find(tile, v, next);
            if (!place) return std::nullopt;
            if (added) {
                result.vertices.push_back(v);
            } else if (!SameVertex(result.vertices[*place], v)) {
                *place = next;
                result.vertices.push_back(v);
            }
            corners[k] = *place;
        }
        result.cellCorners.push_back(corners);
    }
    return result;
}

} // namespace

SharedTerrainCorners ShareTerrainCornersByHash(std::span<const TerrainCell> cells) {
    std::unordered_map<VertexKey, uint32_t, VertexKeyHash> shared;
    shared.reserve(cells.size() + cells.size() / 8);
    return *ShareCornersThrough(cells, [&](uint8_t tile, const TerrainVertex& v, uint32_t next) {
        const auto [it, added] = shared.try_emplace(VertexKey{tile, v.x, v.z}, next);
        return std::pair{&it->second, added};
    });
}

std::optional<SharedTerrainCorners> ShareTerrainCornersByGrid(std::span<const TerrainCell> cells) {
    // Each grid point holds the vertex of each tile that has used it, at most four (the cells
    // around a point of a grid lie in at most four tiles).
    struct Point {
        std::array<uint32_t, 4> vertex;
        std::array<uint8_t, 4> tile;
        uint8_t tiles = 0;
    };
    std::vector<Point> points(static_cast<size_t>(kGridSize) * kGridSize);
    return ShareCornersThrough(cells, [&](uint8_t tile, const TerrainVertex& v, uint32_t next) {
        const int32_t x = GridCoordinate(v.x), z = GridCoordinate(v.z);
        if ((x | z) < 0) return std::pair<uint32_t*, bool>{nullptr, false};
        Point& point = points[static_cast<size_t>(z) * kGridSize + static_cast<size_t>(x)];
        uint8_t slot = 0;
        while (slot < point.tiles && point.tile[slot] != tile) ++slot;
        if (slot < point.tiles) return std::pair{&point.vertex[slot], false};
        if (slot == point.vertex.size()) return std::pair<uint32_t*, bool>{nullptr, false};
        point.tile[slot] = tile;
        point.vertex[slot] = next;
        ++point.tiles;
        return std::pair{&point.vertex[slot], true};
    });
}

SharedTerrainCorners ShareTerrainCorners(std::span<const TerrainCell> cells) {
    if (auto byGrid = ShareTerrainCornersByGrid(cells)) return std::move(*byGrid);
    return ShareTerrainCornersByHash(cells);
}

} // namespace orvalis::viewer
