#include "viewer/render/TerrainBatch.h"

#include <cstring>
#include <unordered_map>

namespace orvalis::viewer {

namespace {

bool SameVertex(const TerrainVertex& a, const TerrainVertex& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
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

} // namespace

TerrainBatch::TerrainBatch(RenderDevice& device, std::span<const TerrainCell> cells) {
    std::vector<TerrainVertex> vertices;
    vertices.reserve(cells.size() + cells.size() / 8);
    tileOfCell_.reserve(cells.size());
    cellVertices_.reserve(cells.size());
    // A corner is shared only within one tile (its texture coordinates differ across tiles) and
    // only when all of its attributes are the same bits.
    std::unordered_map<VertexKey, uint32_t, VertexKeyHash> shared;
    shared.reserve(cells.size() + cells.size() / 8);
    for (const TerrainCell& cell : cells) {
        const auto tile = static_cast<uint8_t>((cell.tileColumn % kTiles) * kTiles + cell.tileRow % kTiles);
        tileOfCell_.push_back(tile);
        std::array<uint32_t, 4> corners{};
        for (size_t k = 0; k < 4; ++k) {
            const TerrainVertex& v = cell.vertices[k];
            const auto [it, added] =
                shared.try_emplace(VertexKey{tile, v.x, v.z}, static_cast<uint32_t>(vertices.size()));
            if (added) {
                vertices.push_back(v);
            } else if (!SameVertex(vertices[it->second], v)) {
                it->second = static_cast<uint32_t>(vertices.size());
                vertices.push_back(v);
            }
            corners[k] = it->second;
        }
        cellVertices_.push_back(corners);
    }
    vertexCount_ = static_cast<uint32_t>(vertices.size());
    vertices_ = device.CreateVertexBuffer(VertexFormat::Terrain, std::as_bytes(std::span(vertices)));
    indexBuffer_ = device.CreateIndexBuffer({});
}

void TerrainBatch::Clear() {
    for (auto& list : cellsOfTile_)
        list.clear();
    cellsAdded_ = 0;
}

void TerrainBatch::Add(uint32_t cellIndex) {
    if (cellIndex >= tileOfCell_.size()) return;
    cellsOfTile_[tileOfCell_[cellIndex]].push_back(cellIndex);
    ++cellsAdded_;
}

uint32_t TerrainBatch::Draw(RenderDevice& device, const TextureOfTile& textureOf) {
    indices_.clear();
    indices_.reserve(static_cast<size_t>(cellsAdded_) * 6);
    // The strip's two triangles (0 1 2) and (1 3 2), with its winding.
    for (const auto& list : cellsOfTile_)
        for (uint32_t cell : list) {
            const auto& v = cellVertices_[cell];
            indices_.insert(indices_.end(), {v[0], v[1], v[2], v[1], v[3], v[2]});
        }
    if (indices_.empty()) return 0;
    device.UpdateIndexBuffer(*indexBuffer_, indices_);
    uint32_t first = 0, calls = 0;
    for (int tile = 0; tile < kTiles * kTiles; ++tile) {
        const auto count = static_cast<uint32_t>(cellsOfTile_[static_cast<size_t>(tile)].size() * 6);
        if (count == 0) continue;
        device.SetTexture(textureOf(tile / kTiles, tile % kTiles));
        device.DrawIndexed(*vertices_, *indexBuffer_, first, count);
        first += count;
        ++calls;
    }
    return calls;
}

} // namespace orvalis::viewer
