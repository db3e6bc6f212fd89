// Per-point surface normals from the six faces around each grid point, and the ground height
// under an object. The interior of the grid takes a fast path without bounds checks that performs
// exactly the same floating-point operations as the general one, so both give identical bits.
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <thread>
#include <vector>

#include "editor/document/LandscapeDocument.h"
#include "shared/Geometry.h"

namespace orvalis::editor {

namespace {

bool OnGrid(int x, int y) { return x >= 0 && x < kGrid && y >= 0 && y < kGrid; }

// normalise(cross(v0 − v1, v0 − v2)) of three grid points, or zero when one lies off the grid.
Vector3 FaceNormal(const LandscapeDocument& doc, int x0, int y0, int x1, int y1, int x2, int y2) {
    if (!OnGrid(x0, y0) || !OnGrid(x1, y1) || !OnGrid(x2, y2)) return {};
    const Vector3 v0 = MakeVector(float(x0), doc.height(x0, y0), float(y0));
    const Vector3 v1 = MakeVector(float(x1), doc.height(x1, y1), float(y1));
    const Vector3 v2 = MakeVector(float(x2), doc.height(x2, y2), float(y2));
    return Normalise(Cross(v0 - v1, v0 - v2));
}

// The six faces in their order and orientation, any point of the grid.
Vector3 PointNormal(const LandscapeDocument& doc, int x, int y) {
    Vector3 sum = FaceNormal(doc, x - 1, y, x, y, x, y - 1);
    sum = sum + FaceNormal(doc, x, y, x + 1, y + 1, x, y - 1);
    sum = sum + FaceNormal(doc, x, y, x + 1, y, x + 1, y + 1);
    sum = sum + FaceNormal(doc, x - 1, y - 1, x, y, x - 1, y);
    sum = sum + FaceNormal(doc, x - 1, y - 1, x, y + 1, x, y);
    sum = sum + FaceNormal(doc, x, y + 1, x + 1, y, x, y);
    return Normalise(sum);
}

// The face normal from the two edge vectors. Grid coordinates differ by whole numbers, and the
// difference of two small whole floats is exact, so writing those differences as constants
// changes nothing in the result.
inline Vector3 Face(float dx1, float dh1, float dz1, float dx2, float dh2, float dz2) {
    return Normalise(Cross({dx1, dh1, dz1}, {dx2, dh2, dz2}));
}

// Normals of the interior points 1..498 of one column; l, c and r are the heights of the columns
// x − 1, x and x + 1, indexed by y.
void InteriorColumn(const float* l, const float* c, const float* r, float* nx, float* ny, float* nz) {
    for (int y = 1; y < kGrid - 1; ++y) {
        Vector3 sum = Face(-1, l[y] - c[y], 0, -1, l[y] - c[y - 1], 1);
        sum = sum + Face(-1, c[y] - r[y + 1], -1, 0, c[y] - c[y - 1], 1);
        sum = sum + Face(-1, c[y] - r[y], 0, -1, c[y] - r[y + 1], -1);
        sum = sum + Face(-1, l[y - 1] - c[y], -1, 0, l[y - 1] - l[y], -1);
        sum = sum + Face(-1, l[y - 1] - c[y + 1], -2, -1, l[y - 1] - c[y], -1);
        sum = sum + Face(-1, c[y + 1] - r[y], 1, 0, c[y + 1] - c[y], 1);
        const Vector3 n = Normalise(sum);
        nx[y] = n.x;
        ny[y] = n.y;
        nz[y] = n.z;
    }
}

void StoreNormal(LandscapeCell& cell, Vector3 n) {
    cell.normalX = n.x;
    cell.normalY = n.y;
    cell.normalZ = n.z;
}

} // namespace

namespace {

// Normals of columns [firstX, endX); `heights` holds the grid column by column, so the three
// columns a point needs are contiguous. `columnDone` (if any) runs after each column.
void NormalColumns(const GridCells& cells, const LandscapeDocument& doc, const std::vector<float>& heights, int firstX,
                   int endX, const std::function<void(int)>& columnDone) {
    std::array<float, kGrid> nx{}, ny{}, nz{};
    for (int x = firstX; x < endX; ++x) {
        if (x == 0 || x == kGrid - 1) {
            for (int y = 0; y < kGrid; ++y) StoreNormal(cells.cell(x, y), PointNormal(doc, x, y));
        } else {
            const float* c = heights.data() + x * kGrid;
            InteriorColumn(c - kGrid, c, c + kGrid, nx.data(), ny.data(), nz.data());
            StoreNormal(cells.cell(x, 0), PointNormal(doc, x, 0));
            for (int y = 1; y < kGrid - 1; ++y) StoreNormal(cells.cell(x, y), {nx[y], ny[y], nz[y]});
            StoreNormal(cells.cell(x, kGrid - 1), PointNormal(doc, x, kGrid - 1));
        }
        if (columnDone) columnDone(x);
    }
}

} // namespace

bool LandscapeDocument::GenerateNormals(EditorHost& host, int threads) {
    auto changes = beginChanges();
    const GridCells cells = changes.heights();
    // Heights column by column, so the three columns a point needs are contiguous.
    std::vector<float> columns(kCells);
    for (int y = 0; y < kGrid; ++y)
        for (int x = 0; x < kGrid; ++x) columns[x * kGrid + y] = height(x, y);

    if (threads <= 1) {
        NormalColumns(cells, *this, columns, 0, kGrid, [&](int x) {
            host.setProgressWidth(static_cast<float>(x));
            host.processEvents();
        });
    } else {
        // Each point reads heights only and writes its own cell, so bands of columns run side by side.
        std::vector<std::jthread> bands;
        for (int band = 0; band < threads; ++band)
            bands.emplace_back([&, band] {
                NormalColumns(cells, *this, columns, band * kGrid / threads, (band + 1) * kGrid / threads, {});
            });
    }
    host.setProgressWidth(0);
    return true;
}

void LandscapeDocument::GenerateColumnNormals(int firstX, int endX) {
    firstX = std::max(firstX, 0);
    endX = std::min(endX, kGrid);
    if (firstX >= endX) return;
    // The columns the range reads, laid out as in the whole grid's copy.
    std::vector<float> columns(kCells);
    for (int x = std::max(firstX - 1, 0); x < std::min(endX + 1, kGrid); ++x)
        for (int y = 0; y < kGrid; ++y) columns[x * kGrid + y] = height(x, y);
    auto changes = beginChanges();
    NormalColumns(changes.heights({firstX, 0, endX - 1, kGrid - 1}), *this, columns, firstX, endX, {});
}

namespace {
// Int(v) clamped to 0..498; done in floating point first, so huge or missing values cannot
// overflow the conversion.
int SquareIndex(float v) {
    const double whole = std::floor(static_cast<double>(v));
    if (!(whole >= 0.0)) return 0;
    return static_cast<int>(std::min(whole, double(kGrid - 2)));
}
} // namespace

float LandscapeDocument::GroundHeight(float x, float y) const {
    const int cx = SquareIndex(x);
    const int cy = SquareIndex(y);
    const float pX = x - static_cast<float>(cx);
    const float pY = y - static_cast<float>(cy);
    return static_cast<float>(FindHeightInQuad(height(cx, cy), height(cx + 1, cy), height(cx, cy + 1),
                                               height(cx + 1, cy + 1), pX, pY, DiagonalBlend::Float64));
}

} // namespace orvalis::editor
