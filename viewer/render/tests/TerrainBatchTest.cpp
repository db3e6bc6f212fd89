/*
 * Checks TerrainBatch against the plain way of drawing terrain, one call per cell, on an offscreen
 * device. The fixture builds a small wavy terrain and one flat-coloured texture per tile; the
 * tests then compare pixels, draw and triangle counts, and the number of vertices kept after
 * sharing corners. A batch is cleared, given cell indices and drawn with a callback that supplies
 * each tile's texture.
 */
#include <cmath>
#include <cstdlib>

#include <glm/gtc/matrix_transform.hpp>

#include "GlTestSupport.h"
#include "viewer/render/TerrainBatch.h"

namespace orvalis::viewer {
namespace {

constexpr int kSide = 20, kCellsPerTile = 5; // 4 × 4 tiles

// Every value depends on x and z alone, so neighbouring cells get bit-identical copies of a
// corner, which sharing relies on. The texture coordinates restart at each tile edge: x = 4 gives
// 0.8 and x = 5 gives 0. With flat-coloured tiles that jump does not show.
TerrainVertex Corner(int x, int z) {
    const float y = std::sin(x * 0.7f) * std::cos(z * 0.5f);
    return {static_cast<float>(x),     y, static_cast<float>(z), 0, 1, 0, (x % kCellsPerTile) / 5.0f,
            (z % kCellsPerTile) / 5.0f};
}

std::vector<TerrainCell> MakeCells() {
    std::vector<TerrainCell> cells;
    // z runs fastest, so the cell at (x, z) has index x * 20 + z; the tests below pick cells by
    // that rule.
    for (int x = 0; x < kSide; ++x)
        for (int z = 0; z < kSide; ++z) {
            TerrainCell cell;
            // Triangle strip order: the first three corners make one triangle, the last three the
            // other.
            cell.vertices = {Corner(x, z + 1), Corner(x + 1, z + 1), Corner(x, z), Corner(x + 1, z)};
            cell.tileColumn = static_cast<uint8_t>(x / kCellsPerTile);
            cell.tileRow = static_cast<uint8_t>(z / kCellsPerTile);
            cells.push_back(cell);
        }
    return cells;
}

class TerrainBatchTest : public ::testing::Test {
  protected:
    void SetUp() override {
        gl_ = testing::MakeOffscreenDevice(160, 160);
        ASSERT_NE(gl_.device, nullptr);
        RenderDevice& d = *gl_.device;
        // Looks straight down from height 24, so up has to be z; y would be parallel to the view.
        // With a 45 degree field the view reaches 24 * tan(22.5°), about 9.9, to each side at
        // height 0, nearly the 10 the terrain has.
        d.SetTransform(TransformKind::View,
                       glm::lookAtLH(glm::vec3(10, 24, 10), glm::vec3(10, 0, 10), glm::vec3(0, 0, 1)));
        d.SetTransform(TransformKind::Projection, glm::perspectiveLH_ZO(glm::pi<float>() / 4, 1.0f, 0.1f, 100.0f));
        Material m;
        m.diffuse = m.ambient = {1, 1, 1, 1};
        d.SetMaterial(m);
        DirectionalLight light;
        light.diffuse = {0.9f, 0.9f, 0.9f, 1};
        light.direction = {0.0f, -0.9284767f, 0.3713907f};
        d.SetLight(light);
        d.LightEnable(true);
        RenderStates s = d.GetRenderStates();
        s.ambient = 0x00404040;
        d.SetRenderStates(s);
        for (int i = 0; i < 16; ++i) {
            QImage image(4, 4, QImage::Format_ARGB32);
            // Sixteen different colours, from (40, 200, 60) to (235, 35, 195), so a cell drawn
            // with another tile's texture changes the picture.
            image.fill(QColor(40 + 13 * i, 200 - 11 * i, 60 + 9 * i));
            tiles_.push_back(*d.CreateTexture(TextureImage{image, SurfaceFormat::X8R8G8B8}));
        }
        cells_ = MakeCells();
    }
    TexturePtr Tile(int column, int row) const { return tiles_[static_cast<size_t>(column * 4 + row)]; }

    // Declared first so that it is destroyed last, after the textures made from its device.
    testing::OffscreenDevice gl_;
    std::vector<TexturePtr> tiles_;
    std::vector<TerrainCell> cells_;
};

TEST_F(TerrainBatchTest, DrawsTheSamePictureAsOneCallPerCellInADrawPerTile) {
    RenderDevice& d = *gl_.device;
    d.SetVertexShader(VertexFormat::Terrain);
    d.Clear(ClearFlags::Target | ClearFlags::ZBuffer, 0, 1.0f, 0);
    for (const TerrainCell& cell : cells_) {
        d.SetTexture(Tile(cell.tileColumn, cell.tileRow));
        d.DrawPrimitiveUP(PrimitiveType::TriangleStrip, 2, cell.vertices.data(), sizeof(TerrainVertex));
    }
    d.Present();
    const QImage perCall = d.ReadPresentedImage();
    // One draw for each of the 20 * 20 cells.
    EXPECT_EQ(d.LastFrameStats().drawCalls, 400u);

    TerrainBatch batch(d, cells_);
    d.Clear(ClearFlags::Target | ClearFlags::ZBuffer, 0, 1.0f, 0);
    batch.Clear();
    for (uint32_t i = 0; i < cells_.size(); ++i) batch.Add(i);
    EXPECT_EQ(batch.Draw(d, [&](int c, int r) { return Tile(c, r); }), 16u);
    d.Present();
    const QImage batched = d.ReadPresentedImage();
    EXPECT_EQ(d.LastFrameStats().drawCalls, 16u);
    // Two triangles per cell, 400 * 2, so merging the draws has dropped no cell.
    EXPECT_EQ(d.LastFrameStats().triangles, 800u);

    int differing = 0;
    for (int y = 0; y < batched.height(); ++y)
        for (int x = 0; x < batched.width(); ++x) differing += batched.pixel(x, y) != perCall.pixel(x, y);
    EXPECT_EQ(differing, 0);
    // Two empty pictures would also be equal, so the centre pixel must differ from the black clear
    // colour.
    EXPECT_NE(batched.pixel(80, 80), 0xFF000000u) << "the terrain fills the middle";
}

TEST_F(TerrainBatchTest, OnlyTilesWithVisibleCellsAreDrawn) {
    RenderDevice& d = *gl_.device;
    TerrainBatch batch(d, cells_);
    batch.Clear();
    batch.Add(0);                 // tile (0, 0)
    batch.Add(kSide * kSide - 1); // tile (3, 3)
    // Index 405, past the last cell 399; it must not count in CellsAdded either.
    batch.Add(kSide * kSide + 5); // not a cell: ignored
    EXPECT_EQ(batch.CellsAdded(), 2u);
    std::vector<std::pair<int, int>> asked;
    EXPECT_EQ(batch.Draw(d,
                         [&](int c, int r) {
                             asked.emplace_back(c, r);
                             return Tile(c, r);
                         }),
              2u);
    // The callback is asked once per drawn tile and not at all for the other fourteen.
    EXPECT_EQ(asked, (std::vector<std::pair<int, int>>{{0, 0}, {3, 3}}));
    // Nothing has been presented yet, so the counts are still those of the current frame.
    EXPECT_EQ(d.CurrentFrameStats().triangles, 4u);
}

} // namespace
} // namespace orvalis::viewer

namespace orvalis::viewer {
namespace {

// 5 × 5 cells per tile have 6 × 6 corners; a corner on a tile edge is kept once per tile.
TEST_F(TerrainBatchTest, CornersAreSharedWithinATileOnlyWhenAllTheirBitsAgree) {
    // 576 vertices. Without sharing there would be 400 * 4 = 1600; sharing across tiles as well
    // would leave 21 * 21 = 441.
    EXPECT_EQ(TerrainBatch(*gl_.device, cells_).VertexCount(), 16u * 36u);
    // Cell 7 is (0, 7) and its vertex 1 the corner (1, 8), inside tile (0, 1). The three other
    // cells there still share one vertex, so the count grows by exactly one.
    cells_[7].vertices[1].nx = 0.5f; // one cell's copy of a shared corner differs
    EXPECT_EQ(TerrainBatch(*gl_.device, cells_).VertexCount(), 16u * 36u + 1u);
}

} // namespace
} // namespace orvalis::viewer
