/*
 * Builds the shared vertex buffer once, then serves frames by Clear, Add for each visible cell,
 * and Draw. Draw joins the per-tile lists into one index list and leaves them filled until the
 * next Clear.
 */
#include "viewer/render/TerrainBatch.h"

#include "viewer/render/TerrainCornerSharing.h"

namespace orvalis::viewer {

TerrainBatch::TerrainBatch(RenderDevice& device, std::span<const TerrainCell> cells) {
    SharedTerrainCorners shared = ShareTerrainCorners(cells);
    tileOfCell_ = std::move(shared.tileOfCell);
    cellVertices_ = std::move(shared.cellCorners);
    vertexCount_ = static_cast<uint32_t>(shared.vertices.size());
    vertices_ = device.CreateVertexBuffer(VertexFormat::Terrain, std::as_bytes(std::span(shared.vertices)));
    // Starts empty; Draw replaces its contents whenever cells were added.
    indexBuffer_ = device.CreateIndexBuffer({});
}

void TerrainBatch::Clear() {
    for (auto& list : cellsOfTile_) list.clear();
    cellsAdded_ = 0;
}

void TerrainBatch::Add(uint32_t cellIndex) {
    // An index past the batch's cells is ignored and not counted.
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
    // Tiles are visited in the order their indices were written, so `first` lands on each tile's
    // range: after a tile of 2 cells the next starts at index 12. Dividing by kTiles gives the
    // column, the remainder the row.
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
