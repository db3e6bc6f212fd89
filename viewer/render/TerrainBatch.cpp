#include "viewer/render/TerrainBatch.h"

namespace orvalis::viewer {

TerrainBatch::TerrainBatch(RenderDevice& device, std::span<const TerrainCell> cells) {
    std::vector<TerrainVertex> vertices;
    vertices.reserve(cells.size() * 4);
    tileOfCell_.reserve(cells.size());
    for (const TerrainCell& cell : cells) {
        vertices.insert(vertices.end(), cell.vertices.begin(), cell.vertices.end());
        tileOfCell_.push_back(static_cast<uint8_t>((cell.tileColumn % kTiles) * kTiles + cell.tileRow % kTiles));
    }
    vertices_ = device.CreateVertexBuffer(VertexFormat::Terrain, std::as_bytes(std::span(vertices)));
    indexBuffer_ = device.CreateIndexBuffer({});
}

void TerrainBatch::Clear() {
    for (auto& list : cellsOfTile_)
        list.clear();
    cellsAdded_ = 0;
}

void TerrainBatch::Add(uint32_t cellIndex) {
    if (cellIndex >= tileOfCell_.size())
        return;
    cellsOfTile_[tileOfCell_[cellIndex]].push_back(cellIndex);
    ++cellsAdded_;
}

uint32_t TerrainBatch::Draw(RenderDevice& device, const TextureOfTile& textureOf) {
    indices_.clear();
    indices_.reserve(static_cast<size_t>(cellsAdded_) * 6);
    // The strip's two triangles (0 1 2) and (1 3 2), with its winding.
    for (const auto& list : cellsOfTile_)
        for (uint32_t cell : list) {
            const uint32_t v = cell * 4;
            indices_.insert(indices_.end(), {v, v + 1, v + 2, v + 1, v + 3, v + 2});
        }
    if (indices_.empty())
        return 0;
    device.UpdateIndexBuffer(*indexBuffer_, indices_);
    uint32_t first = 0, calls = 0;
    for (int tile = 0; tile < kTiles * kTiles; ++tile) {
        const auto count = static_cast<uint32_t>(cellsOfTile_[static_cast<size_t>(tile)].size() * 6);
        if (count == 0)
            continue;
        device.SetTexture(textureOf(tile / kTiles, tile % kTiles));
        device.DrawIndexed(*vertices_, *indexBuffer_, first, count);
        first += count;
        ++calls;
    }
    return calls;
}

} // namespace orvalis::viewer
