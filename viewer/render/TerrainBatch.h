#pragma once
// Draws many terrain cells per call. The cells' vertices sit in one static buffer made once, a
// corner that neighbouring cells of one tile share (same position, normal and texture
// coordinates) stored once (TerrainCornerSharing), so it is shaded once where the GL's vertex
// cache sees it again; each
// frame the visible cells are gathered per texture tile into one index list, uploaded once and
// drawn with one call per tile.
#include <array>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "viewer/render/RenderDevice.h"
#include "viewer/render/TerrainCornerSharing.h"
#include "viewer/world/WorldData.h"

namespace orvalis::viewer {

class TerrainBatch {
  public:
    static constexpr int kTiles = kTerrainBatchTiles;
    using TextureOfTile = std::function<TexturePtr(int column, int row)>;

    TerrainBatch(RenderDevice& device, std::span<const TerrainCell> cells);

    // Starts a new frame's list.
    void Clear();
    // `cellIndex` is the cell's position in the span the batch was made from.
    void Add(uint32_t cellIndex);
    uint32_t CellsAdded() const { return cellsAdded_; }
    // Vertices in the static buffer, after sharing.
    uint32_t VertexCount() const { return vertexCount_; }
    // Issues one draw per tile that has cells; returns the number of draw calls.
    uint32_t Draw(RenderDevice& device, const TextureOfTile& textureOf);

  private:
    std::vector<uint8_t> tileOfCell_;                   // column · 16 + row
    std::vector<std::array<uint32_t, 4>> cellVertices_; // each cell's corners in strip order
    std::array<std::vector<uint32_t>, kTiles * kTiles> cellsOfTile_;
    std::vector<uint32_t> indices_;
    std::unique_ptr<VertexBuffer> vertices_;
    std::unique_ptr<IndexBuffer> indexBuffer_;
    uint32_t cellsAdded_ = 0;
    uint32_t vertexCount_ = 0;
};

} // namespace orvalis::viewer
